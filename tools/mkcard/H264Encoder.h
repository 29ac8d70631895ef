#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "YuvPicture.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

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
    struct ContextDeleter {
        void operator()(AVCodecContext* context) const;
    };
    struct FrameDeleter {
        void operator()(AVFrame* frame) const;
    };
    struct PacketDeleter {
        void operator()(AVPacket* packet) const;
    };

    H264Settings settings_;
    std::unique_ptr<AVCodecContext, ContextDeleter> context_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    int64_t nextPts_ = 0;
};

}  // namespace mkcard
