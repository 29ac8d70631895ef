/*
 * Wraps a libavcodec H.264 decoder for tests: the constructor finds and opens it, and each Decode
 * copies one access unit into a packet, sends it, receives at most one frame and copies that
 * frame's luma plane out.
 */
#include "H264TestDecoder.h"

#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace cardtest {

H264TestDecoder::H264TestDecoder() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        throw std::runtime_error("no H.264 decoder");
    }
    context_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    // A single thread and the low-delay flag keep libavcodec from holding frames back, so a
    // picture can come out for the packet just sent.
    context_->thread_count = 1;
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(context_.get(), codec, nullptr) < 0) {
        throw std::runtime_error("cannot open the H.264 decoder");
    }
}

H264TestDecoder::~H264TestDecoder() = default;

std::optional<H264TestDecoder::Picture> H264TestDecoder::Decode(const uint8_t* data, size_t size) {
    if (av_new_packet(packet_.get(), static_cast<int>(size)) < 0) {
        return std::nullopt;
    }
    std::memcpy(packet_->data, data, size);
    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (sent < 0 || avcodec_receive_frame(context_.get(), frame_.get()) < 0) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = frame_->width;
    picture.height = frame_->height;
    picture.luma.resize(static_cast<size_t>(picture.width) * picture.height);
    // Rows are copied one at a time because linesize can exceed width through padding.
    for (int row = 0; row < picture.height; ++row) {
        std::memcpy(picture.luma.data() + static_cast<size_t>(row) * picture.width,
                    frame_->data[0] + static_cast<ptrdiff_t>(row) * frame_->linesize[0],
                    picture.width);
    }
    av_frame_unref(frame_.get());
    return picture;
}

}  // namespace cardtest
