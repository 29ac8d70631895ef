/*
 * Feeds a sound port of the display library from a channel's FrameQueue: the port pulls PCM
 * through FillCallback, Fill copies it out of pending_, and NextFrame refills pending_ by popping
 * frames and either copying them as PCM or decoding them. Setup binds the queue, codec and decoder
 * that this path reads, while the other calls only drive the port and the soundOn_ flag.
 */
#include "playback/group/CWave.h"

#include <algorithm>

#include "avfile_records.h"
#include "playback/decode/AudioDecoderFactory.h"
#include "playback/group/FrameQueue.h"

namespace tv {
namespace {

// Room handed to a decoder: the most its 16-bit byte count can express.
constexpr size_t kDecodeRoomBytes = 0xFFFE;

}  // namespace

CWave::CWave() : frame_(kFrameBufferSize), decoded_(kDecodeRoomBytes / 2) {
    // decoded_ holds kDecodeRoomBytes / 2 samples, the 16-bit room a decoder is given. If the port
    // cannot be opened, port_ stays null and no callback is registered.
    if (AVSHOW_WVOpenWave(&port_) != 0) {
        port_ = nullptr;
        return;
    }
    // The CWave itself is the callback's user pointer, so it must stay at this address while the
    // port lives.
    AVSHOW_WVSetWriteWaveCB(port_, this, &CWave::FillCallback);
}

CWave::~CWave() {
    if (port_ != nullptr) {
        AVSHOW_WVCloseWave(port_);
    }
}

void CWave::Setup(const WAVEFORMATEX& format, int frameLength, int codec, int parameter,
                  FrameQueue* queue) {
    format_ = format;
    AVSHOW_WVSetWaveFormat(port_, &format_, frameLength);
    queue_ = queue;
    codec_ = codec;
    pcm_ = codec == AVFILE_CODEC_PCM;
    decoder_ = AudioDecoderFactory::ForCodec(codec, parameter);
    if (decoder_) {
        decoder_->Init();
    }
    // Leftover PCM from the previous setup would otherwise play first.
    pending_.clear();
    pendingOffset_ = 0;
}

void CWave::SoundOn(bool normalRate, uint64_t clock) {
    if (soundOn_) {
        return;
    }
    // At another rate only the flag is set and Start() plays later. Here frames up to the clock
    // and leftover PCM are dropped, so sound resumes at the clock's time.
    if (normalRate) {
        if (queue_ != nullptr) {
            queue_->DropUntil(clock);
        }
        pending_.clear();
        pendingOffset_ = 0;
        AVSHOW_WVPlayWave(port_);
    }
    soundOn_ = true;
}

void CWave::SoundOff() {
    if (soundOn_) {
        AVSHOW_WVStopWave(port_);
        soundOn_ = false;
    }
}

void CWave::Start() {
    if (soundOn_) {
        AVSHOW_WVPlayWave(port_);
    }
}

void CWave::Stop() {
    // Unlike SoundOff, this stops the port whether or not sound was on.
    AVSHOW_WVStopWave(port_);
    soundOn_ = false;
}

void CWave::Pause(bool pause) {
    if (soundOn_) {
        AVSHOW_WVPauseWave(port_, pause ? 1 : 0);
    }
}

void CWave::SetVolume(int volume) {
    AVSHOW_WVSetVolume(port_, volume);
}

int32_t CWave::FillCallback(uint8_t* buffer, int32_t size, void* user) {
    return static_cast<CWave*>(user)->Fill(buffer, size);
}

int CWave::Fill(uint8_t* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const size_t room = static_cast<size_t>(size);
    size_t written = 0;
    // With 600 bytes left in pending_ and size 1000, 600 are copied, NextFrame brings a frame, 400
    // of it are copied and the rest waits for the next fill. Fewer than size bytes come back only
    // when NextFrame fails.
    while (written < room) {
        if (pendingOffset_ >= pending_.size() && !NextFrame()) {
            break;
        }
        const size_t count = std::min(room - written, pending_.size() - pendingOffset_);
        std::copy_n(pending_.data() + pendingOffset_, count, buffer + written);
        pendingOffset_ += count;
        written += count;
    }
    return static_cast<int>(written);
}

bool CWave::NextFrame() {
    pending_.clear();
    pendingOffset_ = 0;
    if (queue_ == nullptr) {
        return false;
    }
    for (;;) {
        FrameHeader header;
        const FrameQueue::PopResult popped = queue_->Pop(&header, frame_.data(), frame_.size());
        if (popped == FrameQueue::PopResult::kEmpty) {
            return false;
        }
        if (popped == FrameQueue::PopResult::kTooLong || header.length <= 0) {
            continue;  // longer than the frame buffer: never copied
        }
        const size_t length = static_cast<size_t>(header.length);
        if (pcm_) {
            pending_.assign(frame_.begin(), frame_.begin() + static_cast<ptrdiff_t>(length));
            return true;
        }
        if (!decoder_) {
            // The codec code gave no decoder: guess one from the frame, decode from the next.
            decoder_ = AudioDecoderFactory::FromFrame(codec_, frame_.data(), length);
            if (decoder_) {
                decoder_->Init();
            }
            continue;
        }
        uint16_t outLength = static_cast<uint16_t>(kDecodeRoomBytes);
        if (!decoder_->Decode(frame_.data(), length, decoded_.data(), &outLength) ||
            outLength == 0) {
            continue;  // undecodable: on to the next frame
        }
        // outLength is taken as 16-bit samples, so 300 give 600 bytes, never more than the
        // decoder's room.
        const size_t bytes = std::min(size_t{outLength} * 2, kDecodeRoomBytes);
        const auto* pcm = reinterpret_cast<const uint8_t*>(decoded_.data());
        pending_.assign(pcm, pcm + bytes);
        return true;
    }
}

}  // namespace tv
