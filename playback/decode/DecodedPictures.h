#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/FfmpegPtr.h"

namespace tv {

// Pictures decoded ahead of their time, oldest first, waiting to be shown. Each holds a
// reference to the decoder's own picture buffer, so nothing is copied until it is shown. The
// frames are allocated once; only the decoder's pooled buffers change hands.
class DecodedPictures {
  public:
    static constexpr size_t kCapacity = 3;

    struct Picture {
        const AVFrame* frame = nullptr;
        uint64_t time = 0;
        bool show = false;  // it came from a key frame
    };

    DecodedPictures();
    ~DecodedPictures();
    DecodedPictures(const DecodedPictures&) = delete;
    DecodedPictures& operator=(const DecodedPictures&) = delete;

    // Takes over the picture of source (left empty); false when full or not set up.
    bool Push(AVFrame* source, uint64_t time, bool show);
    // The oldest picture; frame is null when none waits.
    Picture Front() const;
    void PopFront();
    void Clear();
    // Read by other threads to tell whether the channel still has pictures to show.
    size_t Count() const { return count_; }
    bool Full() const { return count_ >= kCapacity; }

  private:
    struct Slot {
        FramePtr frame;
        uint64_t time = 0;
        bool show = false;
    };

    std::array<Slot, kCapacity> slots_;
    size_t head_ = 0;
    std::atomic<size_t> count_{0};
};

}  // namespace tv
