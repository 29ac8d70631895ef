#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tv {

// One MPEG-4 encoder instance over xvidcore: fixed quantiser, no B-frames, I420 input as one
// buffer (Y, then U and V of a quarter each) with the picture width as stride.
class CXvidEncore {
  public:
    static constexpr int kVersion = 0x10202;
    static constexpr int kProfile = 3;
    static constexpr double kFrameRate = 25.0;
    static constexpr int kMaxKeyInterval = 250;
    static constexpr int kQualityPreset = 4;
    static constexpr int kQuantiser = 3;

    // Process-wide library set-up; the first call does it, later calls do nothing.
    static bool InitLibrary();
    // Bytes an encoded frame of width x height can take at most (headers, every coefficient
    // in escape codes); the output buffer must hold this much, since the encoder takes no
    // output size.
    static size_t MaxFrameBytes(int width, int height);

    CXvidEncore() = default;
    ~CXvidEncore();
    CXvidEncore(const CXvidEncore&) = delete;
    CXvidEncore& operator=(const CXvidEncore&) = delete;

    // False for sizes the encoder refuses (odd or not positive) or a failed create. The frame
    // rate only goes into the stream's timing information.
    bool Create(int width, int height, double frameRate = kFrameRate);
    void Destroy();
    bool IsCreated() const { return handle_ != nullptr; }

    // Encodes one picture into out (capacity at least MaxFrameBytes). Returns the number of
    // bytes, 0 when the encoder held the frame back, nothing on failure.
    std::optional<size_t> Encode(const uint8_t* picture, uint8_t* out, size_t capacity,
                                 bool* keyFrame);

  private:
    void* handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tv
