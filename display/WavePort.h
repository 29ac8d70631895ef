#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "avshow.h"

namespace tv {

// A sound port: two buffers of PCM played in turn by an SDL audio device. Whenever the device
// has played one buffer, the port refills it through the caller's fill callback on SDL's audio
// thread and queues it again. Fresh buffers and missing parts hold the filler byte.
class WavePort {
  public:
    static constexpr uint8_t kFiller = 0x64;
    static constexpr int kDefaultBufferSize = 1280;
    // Larger buffers (over 20 s of 48 kHz stereo) are refused as nonsense.
    static constexpr int kMaxBufferSize = 4 << 20;
    static constexpr uint8_t kPlaying = 0;
    static constexpr uint8_t kStopping = 1;
    static constexpr uint8_t kIdle = 2;

    WavePort() = default;
    ~WavePort();
    WavePort(const WavePort&) = delete;
    WavePort& operator=(const WavePort&) = delete;

    void SetFormat(const WAVEFORMATEX& format, int bufferSize);
    void SetCallback(void* user, AVSHOW_WriteWaveCallback callback);
    // Opens the device and starts; without a usable device the port stays idle.
    void Play();
    void Stop();
    void Pause(int pause) { pause_ = pause; }
    void SetVolume(int volume);

    uint8_t State() const { return state_; }
    int UnderRuns() const { return underRuns_; }
    int BufferSize() const { return bufferSize_; }
    uint32_t VolumeLevel() const { return volumeLevel_; }

  private:
    static void AudioCallback(void* self, Uint8* stream, int length);
    void Pull(uint8_t* stream, int length);
    void BufferDone(int index);
    void Output(uint8_t* stream, const uint8_t* data, int length) const;
    void FreeBuffers();

    std::atomic<uint8_t> state_{kIdle};
    SDL_AudioDeviceID device_ = 0;
    std::atomic<int> underRuns_{0};
    std::vector<uint8_t> buffers_[2];
    bool queued_[2] = {false, false};
    int bufferSize_ = kDefaultBufferSize;
    std::atomic<int> pause_{0};
    std::atomic<int> fillsInProgress_{0};
    std::atomic<int> stopRequested_{0};
    WAVEFORMATEX format_{};
    std::atomic<AVSHOW_WriteWaveCallback> callback_{nullptr};
    std::atomic<void*> user_{nullptr};

    // Playing position: the buffer being played and the bytes of it already played.
    int current_ = 0;
    int offset_ = 0;
    uint8_t silence_ = 0;
    bool sixteenBit_ = false;
    std::atomic<uint32_t> volumeLevel_{0xFFFF};
    bool audioInitialised_ = false;
};

}  // namespace tv
