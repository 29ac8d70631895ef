/*
 * Wraps an FFmpeg H.264 decoder that turns one recorder frame at a time into a picture, keeping
 * only the latest 8-bit 4:2:0 result. If any allocation or the decoder open fails, the constructor
 * leaves context_ empty, and Decode then always returns false. Decode copies each frame into a
 * padded buffer, sends it to the decoder and drains every picture it returns.
 */
#include "H264Pictures.h"

#include <climits>

namespace tarnctl {

H264Pictures::H264Pictures() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        return;
    }
    tv::CodecContextPtr context(avcodec_alloc_context3(codec));
    received_.reset(av_frame_alloc());
    picture_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!context || !received_ || !picture_ || !packet_) {
        return;
    }
    // Frame threads would hold pictures back: each frame must give its own picture.
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) == 0) {
        context_ = std::move(context);
    }
}

bool H264Pictures::Decode(bool keyFrame, const uint8_t* data, size_t length) {
    // Once a key frame has been seen, the flag stays set for every later call.
    keyFrameSeen_ = keyFrameSeen_ || keyFrame;
    if (!context_ || !keyFrameSeen_ || data == nullptr || length == 0 || length > INT_MAX) {
        return false;
    }
    input_.assign(data, data + length);
    // FFmpeg needs AV_INPUT_BUFFER_PADDING_SIZE zero bytes after the input; the packet size stays
    // the real length.
    input_.resize(length + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet_->data = input_.data();
    packet_->size = static_cast<int>(length);
    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    // Clearing the packet stops it from pointing at input_, which the next call reassigns.
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0) {
        return false;
    }
    bool produced = false;
    while (avcodec_receive_frame(context_.get(), received_.get()) == 0) {
        // Only 8-bit 4:2:0 pictures can be written.
        if (received_->format == AV_PIX_FMT_YUV420P || received_->format == AV_PIX_FMT_YUVJ420P) {
            av_frame_unref(picture_.get());
            // A later picture in the same call replaces an earlier one; pictures in any other
            // format are dropped.
            av_frame_move_ref(picture_.get(), received_.get());
            produced = true;
        }
        av_frame_unref(received_.get());
    }
    return produced;
}

tv::YuvView H264Pictures::Picture() const {
    // An empty view is returned until the first picture exists.
    if (!picture_ || picture_->data[0] == nullptr) {
        return {};
    }
    const AVFrame& p = *picture_;
    return {p.data[0], p.data[1],     p.data[2],     p.width,
            p.height,  p.linesize[0], p.linesize[1], p.linesize[2]};
}

}  // namespace tarnctl
