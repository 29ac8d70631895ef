/*
 * Plays PCM sound through an SDL audio device using two buffers filled by a caller-supplied
 * callback. SetFormat and SetCallback come before Play, which sizes and pre-fills both buffers,
 * then opens and starts the device. SDL's audio thread then calls Pull, which copies the current
 * buffer out with the volume applied. Each time a buffer is used up, Pull refills it through
 * BufferDone on that same thread. Stop flags the stop, waits for any running fill, and closes the
 * device before freeing the buffers.
 */
#include "display/WavePort.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/DiagLog.h"

namespace tv {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr int kStopWaitSteps = 20;
constexpr uint32_t kFullVolume = 0xFFFF;

}  // namespace

WavePort::~WavePort() {
    Stop();
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void WavePort::SetFormat(const WAVEFORMATEX& format, int bufferSize) {
    format_ = format;
    bufferSize_ = bufferSize;
}

void WavePort::SetCallback(void* user, AVSHOW_WriteWaveCallback callback) {
    user_ = user;
    callback_ = callback;
}

void WavePort::FreeBuffers() {
    for (auto& buffer : buffers_) {
        // Swapping with an empty vector releases the memory, not just the contents.
        std::vector<uint8_t>().swap(buffer);
    }
    queued_[0] = queued_[1] = false;
}

void WavePort::Play() {
    if (state_ == kPlaying) {
        return;
    }
    if (bufferSize_ <= 0 || bufferSize_ > kMaxBufferSize) {
        TV_LOG(3, "WavePort::Play: sound buffer size %d refused", bufferSize_);
        return;
    }
    for (auto& buffer : buffers_) {
        // Both buffers start as filler and are marked queued, so the first two buffers' worth of
        // playback is filler before the callback is asked for data.
        buffer.assign(static_cast<size_t>(bufferSize_), kFiller);
    }
    queued_[0] = queued_[1] = true;
    current_ = 0;
    offset_ = 0;

    const bool known = format_.wFormatTag == kFormatPcm && format_.nChannels > 0 &&
                       format_.nSamplesPerSec > 0 &&
                       (format_.wBitsPerSample == 8 || format_.wBitsPerSample == 16);
    if (!known) {
        TV_LOG(3, "WavePort::Play: sound format %u/%u bits/%u channels not playable",
               format_.wFormatTag, format_.wBitsPerSample, format_.nChannels);
        FreeBuffers();
        return;
    }
    if (!audioInitialised_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            TV_LOG(3, "WavePort::Play: no audio: %s", SDL_GetError());
            FreeBuffers();
            return;
        }
        audioInitialised_ = true;
    }
    sixteenBit_ = format_.wBitsPerSample == 16;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format_.nSamplesPerSec);
    want.format = sixteenBit_ ? AUDIO_S16LSB : AUDIO_U8;
    want.channels = static_cast<Uint8>(std::min<unsigned>(format_.nChannels, 8));
    const int frameBytes = want.channels * (sixteenBit_ ? 2 : 1);
    // Samples per device period come from the buffer size: 4096 bytes of 16-bit stereo are 1024
    // frames, kept within 64..8192.
    want.samples = static_cast<Uint16>(std::clamp(bufferSize_ / frameBytes, 64, 8192));
    want.callback = &WavePort::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        TV_LOG(3, "WavePort::Play: audio device cannot be opened: %s", SDL_GetError());
        FreeBuffers();
        return;
    }
    // The device's silence byte is used whenever no buffer is ready.
    silence_ = have.silence;
    stopRequested_ = 0;
    pause_ = 0;
    // Each Play restores full volume and unpauses.
    volumeLevel_ = kFullVolume;
    state_ = kPlaying;
    SDL_PauseAudioDevice(device_, 0);
}

void WavePort::Stop() {
    if (state_ != kPlaying) {
        return;
    }
    stopRequested_ = 1;
    // Waits until no BufferDone is refilling a buffer, so the callback is not running when the
    // device closes.
    while (fillsInProgress_ > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    state_ = kStopping;
    // Closing joins SDL's audio thread, so no callback runs once it returns.
    SDL_CloseAudioDevice(device_);
    state_ = kIdle;
    for (int step = 0; step < kStopWaitSteps && state_ != kIdle; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FreeBuffers();
    device_ = 0;
}

void WavePort::SetVolume(int volume) {
    if (state_ != kPlaying || device_ == 0) {
        return;
    }
    const uint32_t v = static_cast<uint16_t>(volume);
    // Volume is a percentage of 0xFFFF: 50 gives 65535 * 50 / 100 = 32767.
    volumeLevel_ = (v * kFullVolume / 100) & kFullVolume;
}

void WavePort::AudioCallback(void* self, Uint8* stream, int length) {
    static_cast<WavePort*>(self)->Pull(stream, length);
}

void WavePort::Output(uint8_t* stream, const uint8_t* data, int length) const {
    const uint32_t level = volumeLevel_;
    // At full volume, samples pass through unchanged.
    if (level == kFullVolume) {
        std::memcpy(stream, data, static_cast<size_t>(length));
        return;
    }
    if (sixteenBit_) {
        int i = 0;
        for (; i + 1 < length; i += 2) {
            const auto sample = static_cast<int16_t>(data[i] | (data[i + 1] << 8));
            // Samples are little-endian and signed; at level 32767, a sample of 1000 becomes 1000
            // * 32767 / 65535 = 499.
            const auto scaled = static_cast<int16_t>(sample * static_cast<int64_t>(level) /
                                                     static_cast<int64_t>(kFullVolume));
            stream[i] = static_cast<uint8_t>(scaled & 0xFF);
            stream[i + 1] = static_cast<uint8_t>((scaled >> 8) & 0xFF);
        }
        if (i < length) {
            // An odd trailing byte is copied unscaled.
            stream[i] = data[i];
        }
        return;
    }
    for (int i = 0; i < length; ++i) {
        // Eight-bit samples are unsigned around 128; at level 32767, 228 becomes 128 + 49 = 177.
        const int centred = data[i] - 128;
        stream[i] = static_cast<uint8_t>(128 + centred * static_cast<int64_t>(level) /
                                                   static_cast<int64_t>(kFullVolume));
    }
}

void WavePort::Pull(uint8_t* stream, int length) {
    while (length > 0) {
        if (state_ != kPlaying || !queued_[current_]) {
            std::memset(stream, silence_, static_cast<size_t>(length));
            return;
        }
        // Copies up to the end of the current buffer. With 4096-byte buffers, offset 3000 and 2048
        // bytes wanted, 1096 bytes come from this buffer and 952 from the other.
        const int n = std::min(length, bufferSize_ - offset_);
        Output(stream, buffers_[current_].data() + offset_, n);
        stream += n;
        length -= n;
        offset_ += n;
        if (offset_ >= bufferSize_) {
            const int done = current_;
            offset_ = 0;
            current_ ^= 1;
            // The used buffer is unqueued before its refill, so a buffer whose refill is skipped
            // plays as silence.
            queued_[done] = false;
            BufferDone(done);
        }
    }
}

void WavePort::BufferDone(int index) {
    if (state_ != kPlaying) {
        return;
    }
    // Counted before the stop check, so that a stop waiting for fills cannot miss this one.
    ++fillsInProgress_;
    if (stopRequested_ != 0) {
        --fillsInProgress_;
        return;
    }
    uint8_t* buffer = buffers_[index].data();
    if (pause_ != 0) {
        std::memset(buffer, kFiller, static_cast<size_t>(bufferSize_));
    } else {
        AVSHOW_WriteWaveCallback callback = callback_;
        const int written = callback != nullptr ? callback(buffer, bufferSize_, user_) : 0;
        if (written < bufferSize_) {
            // The older contents are replayed for four short fills in a row, then filler.
            if (underRuns_++ > 3) {
                // A negative count is treated as no bytes written.
                const int kept = std::max(written, 0);
                std::memset(buffer + kept, kFiller, static_cast<size_t>(bufferSize_ - kept));
            }
        } else {
            underRuns_ = 0;
        }
    }
    // Paused fills are queued too, so filler plays while paused.
    queued_[index] = true;
    --fillsInProgress_;
}

}  // namespace tv
