/*
 * Decodes H.264 with FFmpeg into the CVDEC display path. Decode shows each picture at once, after
 * any pictures still waiting. DecodeAhead instead parks pictures in pending_, and PresentNext
 * shows them oldest first. Both paths go through Send, which reopens the codec when needed and
 * drops frames until a key frame arrives, and through PresentFrame, which passes only 8-bit 4:2:0
 * pictures on to Present.
 */
#include "playback/decode/CVDECH264.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>

#include "common/DiagLog.h"

namespace tv {

CVDECH264::CVDECH264(CDraw* draw) : CVDEC(draw) {
    // If the open fails here, Init and each Send try it again.
    OpenCodec();
}

CVDECH264::~CVDECH264() {
    ReleaseCodec();
}

bool CVDECH264::Init() {
    return OpenCodec();
}

void CVDECH264::Close() {
    ReleaseCodec();
}

bool CVDECH264::OpenCodec() {
    if (ready_) {
        return true;
    }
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
        // Partial set-up is undone, so the context, frame and packet are either all present or all
        // gone.
        ReleaseCodec();
    }
    return ready_;
}

void CVDECH264::ReleaseCodec() {
    // Waiting pictures go with the codec, so PresentNext has nothing to show after Close.
    pending_.Clear();
    context_.reset();
    frame_.reset();
    packet_.reset();
    ready_ = false;
}

bool CVDECH264::Send(int frameType, const uint8_t* data, int length) {
    if (!OpenCodec()) {
        return false;
    }
    if (waitKeyFrame_) {
        // While a key frame is awaited, every other frame is refused without reaching the decoder.
        if (frameType != kKeyFrame) {
            return false;
        }
        waitKeyFrame_ = false;
    }
    if (data == nullptr || length <= 0) {
        return false;
    }
    // The frame is copied into input_ with the padding FFmpeg requires after packet data. The
    // padding is zeroed so the decoder can read past the end without reading leftover bytes.
    input_.resize(static_cast<size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE);
    std::copy_n(data, length, input_.begin());
    std::fill(input_.begin() + length, input_.end(), 0);
    packet_->data = input_.data();
    packet_->size = length;

    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    // The packet is cleared so it keeps no pointer into input_, which the next Send may
    // reallocate.
    packet_->data = nullptr;
    packet_->size = 0;
    // A refused frame is logged only once but still counts as sent, so the caller still collects
    // any pictures the decoder already holds.
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        if (!errorLogged_) {
            errorLogged_ = true;
            TV_LOG(1, "CVDECH264::Send: frame refused by the decoder (%d); no more logged", sent);
        }
    }
    return true;
}

bool CVDECH264::Decode(int frameType, const uint8_t* data, int length, uint64_t time) {
    // Pictures still waiting come before this one.
    while (PresentNext()) {
    }
    if (!Send(frameType, data, length)) {
        return false;
    }
    bool produced = false;
    while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
        // Every picture is presented, and produced becomes true once any of them passes the format
        // check.
        produced = PresentFrame(frame_.get(), frameType == kKeyFrame, time) || produced;
        av_frame_unref(frame_.get());
    }
    return produced;
}

bool CVDECH264::DecodeAhead(int frameType, const uint8_t* data, int length, uint64_t time) {
    if (!Send(frameType, data, length)) {
        return false;
    }
    bool produced = false;
    while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
        // More pictures out of one frame than places to wait: the oldest is shown now.
        if (pending_.Full()) {
            PresentNext();
        }
        // When Push succeeds it has already moved the picture's data out of frame_, so the unref
        // only clears an empty frame.
        produced = pending_.Push(frame_.get(), time, frameType == kKeyFrame) || produced;
        av_frame_unref(frame_.get());
    }
    return produced;
}

bool CVDECH264::NextPictureTime(uint64_t* time) const {
    // Front gives a null frame when nothing waits.
    const DecodedPictures::Picture next = pending_.Front();
    if (next.frame == nullptr) {
        return false;
    }
    if (time != nullptr) {
        *time = next.time;
    }
    return true;
}

bool CVDECH264::PresentNext() {
    const DecodedPictures::Picture next = pending_.Front();
    if (next.frame == nullptr) {
        return false;
    }
    // The picture is shown before PopFront releases its data.
    PresentFrame(next.frame, next.show, next.time);
    pending_.PopFront();
    return true;
}

bool CVDECH264::PresentFrame(const AVFrame* frame, bool show, uint64_t time) {
    // Pictures in other formats, such as 4:2:2 or more than 8 bits, are neither shown nor kept,
    // and only the first is logged.
    if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P) {
        if (!errorLogged_) {
            errorLogged_ = true;
            TV_LOG(1,
                   "CVDECH264::PresentFrame: picture format %d is not 8-bit 4:2:0; no more logged",
                   frame->format);
        }
        return false;
    }
    Present(show, frame->width, frame->height, frame->data[0], frame->linesize[0], frame->data[1],
            frame->data[2], frame->linesize[1], time);
    return true;
}

}  // namespace tv
