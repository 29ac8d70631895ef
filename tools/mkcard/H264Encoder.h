#pragma once

#include <cstdint>
#include <vector>

#include "YuvPicture.h"
#include "common/FfmpegPtr.h"

namespace mkcard {

// One encoded picture: an H.264 access unit in Annex B form.
struct AccessUnit {
    std::vector<uint8_t> bytes;
    bool key = false;
};

struct H264Settings {
    int width = 176;
    int height = 144;
    int fps = 25;
    int keyInterval = 25;  // frames from one key frame to the next
    int crf = 26;
    // Average bitrate in kbit/s instead of constant quality (0: constant quality), with the
    // tools a camera's encoder uses; keyFrameWeight scales key frames against predicted ones.
    int bitrateKbps = 0;
    double keyFrameWeight = 0;
    bool accessUnitDelimiters = false;
};

// libx264 through libavcodec, set up for reproducible output: one thread, no look-ahead, no
// B-frames (so every picture comes out as soon as it goes in, in display order), fixed GOP.
class H264Encoder {
  public:
    explicit H264Encoder(const H264Settings& settings);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    AccessUnit Encode(const YuvPicture& picture);

  private:
    H264Settings settings_;
    tv::CodecContextPtr context_;
    tv::FramePtr frame_;
    tv::PacketPtr packet_;
    int64_t nextPts_ = 0;
};

}  // namespace mkcard
