/*
 * Decodes H.264 for a channel through libavcodec. The codec is opened in the constructor and, if
 * that failed, again by Init or by any later Decode. Decode skips frames until the first key frame
 * and copies each frame into a zero-padded buffer. It sends the packet and drains every picture
 * the decoder returns. Each 8-bit 4:2:0 picture goes to Present. Decoder and format errors are
 * logged once per object, through one shared flag.
 */
#include "playback/CVDECH264.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>

#include "common/DiagLog.h"

namespace tv {

void CVDECH264::ContextDeleter::operator()(AVCodecContext* context) const {
    // These libav free functions take the pointer's address and null it after freeing.
    avcodec_free_context(&context);
}

void CVDECH264::FrameDeleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

void CVDECH264::PacketDeleter::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

CVDECH264::CVDECH264(CDraw* draw) : CVDEC(draw) {
    OpenCodec();
}

CVDECH264::~CVDECH264() {
    ReleaseCodec();
}

int CVDECH264::Init(int /*reserved*/) {
    // Returns 1 when the codec is open and 0 otherwise.
    return OpenCodec() ? 1 : 0;
}

int CVDECH264::Close() {
    ReleaseCodec();
    return 1;
}

bool CVDECH264::OpenCodec() {
    if (ready_) {
        return true;
    }
    // Without an H.264 decoder nothing is allocated and ready_ stays false.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec != nullptr) {
        context_.reset(avcodec_alloc_context3(codec));
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
    }
    if (context_ && frame_ && packet_) {
        // Frame threads would hold pictures back; a channel decodes one frame at a time.
        context_->thread_count = 1;
        if (avcodec_open2(context_.get(), codec, nullptr) == 0) {
            ready_ = true;
        }
    }
    if (!ready_) {
        // Frees whatever was allocated before the failure.
        ReleaseCodec();
    }
    return ready_;
}

void CVDECH264::ReleaseCodec() {
    context_.reset();
    frame_.reset();
    packet_.reset();
    ready_ = false;
}

int CVDECH264::Decode(int frameType, const uint8_t* data, int length, uint64_t time) {
    if (!OpenCodec()) {
        return 0;
    }
    // Cleared by the first key frame and never set again here.
    if (waitKeyFrame_) {
        if (frameType != kKeyFrame) {
            return 0;
        }
        waitKeyFrame_ = false;
    }
    if (data == nullptr || length <= 0) {
        return 0;
    }
    // libavcodec needs AV_INPUT_BUFFER_PADDING_SIZE zero bytes after the data. input_ is reused
    // between calls.
    input_.resize(static_cast<size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE);
    std::copy_n(data, length, input_.begin());
    std::fill(input_.begin() + length, input_.end(), 0);
    packet_->data = input_.data();
    packet_->size = length;

    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    // The packet points at input_ only while it is sent.
    packet_->data = nullptr;
    packet_->size = 0;
    // EAGAIN is not logged.
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        if (!errorLogged_) {
            errorLogged_ = true;
            TV_LOG(1, "H.264 frame refused by the decoder (%d); further errors not logged", sent);
        }
    }
    bool produced = false;
    // One packet can yield zero or several pictures; all are drained here.
    while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
        // PresentFrame is called first, so every picture is handled even after one has been
        // produced. show follows this call's frame type.
        produced = PresentFrame(frameType == kKeyFrame, time) || produced;
        // Releases the picture's buffers before the next receive reuses frame_.
        av_frame_unref(frame_.get());
    }
    return produced ? 1 : 0;
}

bool CVDECH264::PresentFrame(bool show, uint64_t time) {
    const AVFrame* frame = frame_.get();
    // Accepts only planar 8-bit 4:2:0, in limited or full range.
    if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P) {
        if (!errorLogged_) {
            errorLogged_ = true;
            TV_LOG(1, "H.264 picture format %d is not 8-bit 4:2:0; not shown", frame->format);
        }
        return false;
    }
    // The two chroma planes share linesize[1].
    Present(show, frame->width, frame->height, frame->data[0], frame->linesize[0], frame->data[1],
            frame->data[2], frame->linesize[1], time);
    return true;
}

}  // namespace tv
