/*
 * Wraps libavcodec's libx264 encoder so that each Encode call turns one YUV 4:2:0 picture into
 * exactly one access unit. The constructor sets every rate, GOP and threading option before
 * avcodec_open2, and allocates the single frame that every call reuses. Encode copies the picture
 * into that frame, sends it, and expects the packet back at once, throwing otherwise. Pictures
 * must match the configured size, and presentation times count up from zero, one per call.
 */
#include "H264Encoder.h"

#include <cstring>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace mkcard {

namespace {

// Adds libav's error text to the message, so an open or send failure names its cause.
[[noreturn]] void Fail(const char* what, int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    throw std::runtime_error(std::string("H.264 encoder: ") + what + ": " + text);
}

}  // namespace

H264Encoder::H264Encoder(const H264Settings& settings) : settings_(settings) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        throw std::runtime_error("H.264 encoder: libavcodec has no libx264 encoder");
    }
    context_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    // The smart pointers free whatever was already allocated when this throws.
    if (!context_ || !frame_ || !packet_) {
        throw std::runtime_error("H.264 encoder: out of memory");
    }
    AVCodecContext* c = context_.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, settings.fps};
    c->framerate = AVRational{settings.fps, 1};
    c->gop_size = settings.keyInterval;
    c->max_b_frames = 0;
    c->thread_count = 1;
    // A positive bitrate selects average-bitrate coding with the slower preset; otherwise the
    // stream uses constant quality through crf.
    const bool camera = settings.bitrateKbps > 0;
    av_opt_set(c->priv_data, "preset", camera ? "veryfast" : "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    std::string rate;
    if (camera) {
        c->bit_rate = int64_t{settings.bitrateKbps} * 1000;
        if (settings.keyFrameWeight > 0) {
            rate = ":ipratio=" + std::to_string(settings.keyFrameWeight);
        }
    } else {
        av_opt_set_double(c->priv_data, "crf", settings.crf, 0);
    }
    // keyint equal to min-keyint, with scenecut off, fixes the distance between key frames. Zero
    // look-ahead and one thread keep the output reproducible and undelayed. repeat-headers puts
    // the parameter sets in front of every key frame, and log=-1 silences the library.
    const std::string params =
        "keyint=" + std::to_string(settings.keyInterval) + rate +
        ":min-keyint=" + std::to_string(settings.keyInterval) +
        ":scenecut=0:bframes=0:rc-lookahead=0:sync-lookahead=0:sliced-threads=0:threads=1"
        ":repeat-headers=1:log=-1:aud=" +
        (settings.accessUnitDelimiters ? "1" : "0");
    av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
    if (const int error = avcodec_open2(c, codec, nullptr); error < 0) {
        Fail("open", error);
    }

    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = settings.width;
    frame_->height = settings.height;
    if (const int error = av_frame_get_buffer(frame_.get(), 0); error < 0) {
        Fail("frame buffer", error);
    }
}

H264Encoder::~H264Encoder() = default;

AccessUnit H264Encoder::Encode(const YuvPicture& picture) {
    if (picture.width != settings_.width || picture.height != settings_.height) {
        throw std::runtime_error("H.264 encoder: picture size differs from the stream's");
    }
    // The encoder may still hold a reference to the frame buffer from the previous call, so the
    // frame gets a writable buffer before it is overwritten.
    if (const int error = av_frame_make_writable(frame_.get()); error < 0) {
        Fail("frame", error);
    }
    const uint8_t* planes[3] = {picture.y.data(), picture.u.data(), picture.v.data()};
    for (int p = 0; p < 3; ++p) {
        // In 4:2:0 the chroma planes are half the width and half the height.
        const int w = p == 0 ? picture.width : picture.width / 2;
        const int h = p == 0 ? picture.height : picture.height / 2;
        for (int row = 0; row < h; ++row) {
            // Rows are copied one at a time because the frame's linesize may exceed the picture
            // width, while the source planes are tightly packed.
            std::memcpy(frame_->data[p] + static_cast<ptrdiff_t>(row) * frame_->linesize[p],
                        planes[p] + static_cast<size_t>(row) * w, w);
        }
    }
    // The time base is 1/fps, so pts simply counts frames.
    frame_->pts = nextPts_++;
    if (const int error = avcodec_send_frame(context_.get(), frame_.get()); error < 0) {
        Fail("send", error);
    }
    const int error = avcodec_receive_packet(context_.get(), packet_.get());
    if (error < 0) {
        // Settings without delay give one packet per picture; anything else is a set-up fault.
        Fail("no packet for the picture", error);
    }
    AccessUnit unit;
    unit.bytes.assign(packet_->data, packet_->data + packet_->size);
    unit.key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
    // Releases the packet's data so the next receive can reuse the packet.
    av_packet_unref(packet_.get());
    return unit;
}

}  // namespace mkcard
