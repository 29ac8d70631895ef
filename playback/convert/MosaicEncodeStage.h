#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tv {

class CXvidEncore;

// Encodes mosaic pictures on a thread of its own, one picture behind the conversion's worker,
// so that reading and decoding the next step overlap the encoding of this one. The worker
// still writes every encoded frame itself, in order.
class MosaicEncodeStage {
  public:
    struct Frame {
        const uint8_t* data = nullptr;
        size_t bytes = 0;
        bool key = false;
    };

    MosaicEncodeStage() = default;
    ~MosaicEncodeStage();
    MosaicEncodeStage(const MosaicEncodeStage&) = delete;
    MosaicEncodeStage& operator=(const MosaicEncodeStage&) = delete;

    // encoder must outlive the stage and is used by nobody else while a picture is out.
    bool Start(CXvidEncore* encoder, size_t pictureBytes, size_t outputBytes);
    // Waits for a picture still being encoded (its frame is dropped) and ends the thread.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // Copies the picture and has it encoded; the previous one must have been collected.
    void Submit(const uint8_t* picture);
    // Waits for the submitted picture and returns its frame (valid until the next Submit);
    // none when nothing was submitted.
    std::optional<Frame> Collect();

  private:
    void Run();

    CXvidEncore* encoder_ = nullptr;
    std::vector<uint8_t> picture_;
    std::vector<uint8_t> output_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool submitted_ = false;  // a picture waits for or is in encoding
    bool done_ = false;       // its frame is ready
    bool quit_ = false;
    Frame frame_;
    std::thread thread_;
};

}  // namespace tv
