#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/FfmpegPtr.h"
#include "common/YuvView.h"

namespace tarnctl {

// H.264 frames of a recording decoded with FFmpeg, one at a time, keeping the last picture.
class H264Pictures {
  public:
    H264Pictures();

    // Decodes one frame; true when it gave a picture. Nothing is decoded before the first key
    // frame, as a recorder's stream may start in the middle of a group of pictures.
    bool Decode(bool keyFrame, const uint8_t* data, size_t length);
    // The last picture decoded; not valid before the first.
    tv::YuvView Picture() const;

  private:
    tv::CodecContextPtr context_;
    tv::FramePtr received_;
    tv::FramePtr picture_;
    tv::PacketPtr packet_;
    // The frame with the zeroed tail the decoder may read past its end.
    std::vector<uint8_t> input_;
    bool keyFrameSeen_ = false;
};

}  // namespace tarnctl
