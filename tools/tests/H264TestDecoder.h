#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/FfmpegPtr.h"

namespace cardtest {

// Decodes H.264 access units one by one with libavcodec and hands back the luma plane, so
// tests can read the frame counter burnt into the pictures.
class H264TestDecoder {
  public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> luma;  // stride = width
    };

    H264TestDecoder();
    ~H264TestDecoder();
    H264TestDecoder(const H264TestDecoder&) = delete;
    H264TestDecoder& operator=(const H264TestDecoder&) = delete;

    // The picture of this access unit; none when it does not decode (streams without B-frames
    // give one picture per access unit at once).
    std::optional<Picture> Decode(const uint8_t* data, size_t size);

  private:
    tv::CodecContextPtr context_;
    tv::FramePtr frame_;
    tv::PacketPtr packet_;
};

}  // namespace cardtest
