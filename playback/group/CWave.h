#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "avshow.h"
#include "playback/decode/CADEC.h"

namespace tv {

class FrameQueue;

// The sound of one channel: a sound port of the display library that pulls PCM through a fill
// callback, answered from the channel's audio queue, decoding on the way.
class CWave {
  public:
    static constexpr size_t kFrameBufferSize = 8192;

    // Opens the port and registers the fill callback.
    CWave();
    ~CWave();
    CWave(const CWave&) = delete;
    CWave& operator=(const CWave&) = delete;

    // When the channel's file opens: the port's buffers hold one frame length of PCM; the
    // decoder is chosen by the codec code (-1: the frames are PCM already).
    void Setup(const WAVEFORMATEX& format, int frameLength, int codec, int parameter,
               FrameQueue* queue);

    // Sound on: when the clock runs at normal rate the queue is emptied up to the clock and
    // the port starts; otherwise it starts with Start() once the rate is back.
    void SoundOn(bool normalRate, uint64_t clock);
    void SoundOff();
    bool IsSoundOn() const { return soundOn_; }
    // Group start and stop.
    void Start();
    void Stop();
    void Pause(bool pause);
    void SetVolume(int volume);

    AVSHOW_HANDLE Port() const { return port_; }
    const CADEC* Decoder() const { return decoder_.get(); }

    // The fill callback: up to size bytes of PCM into buffer; returns the bytes written.
    int Fill(uint8_t* buffer, int size);

  private:
    static int32_t FillCallback(uint8_t* buffer, int32_t size, void* user);
    // Takes frames until one yields PCM into pending_; false when the queue is empty.
    bool NextFrame();

    AVSHOW_HANDLE port_ = nullptr;
    FrameQueue* queue_ = nullptr;
    std::unique_ptr<CADEC> decoder_;
    int codec_ = 0;
    bool pcm_ = false;
    WAVEFORMATEX format_{};
    std::atomic<bool> soundOn_{false};
    std::vector<uint8_t> frame_;
    // PCM of the last frame that did not fit into the port's buffer, kept for the next fill.
    std::vector<uint8_t> pending_;
    size_t pendingOffset_ = 0;
    std::vector<int16_t> decoded_;
};

}  // namespace tv
