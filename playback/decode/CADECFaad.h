#pragma once

#include <memory>

#include "playback/decode/CADEC.h"

namespace tv {

// AAC through FAAD2. The stream set-up is taken from the first frame (ADTS).
class CADECFaad : public CADEC {
  public:
    CADECFaad(int codec, int parameter) : CADEC(codec, parameter) {}
    ~CADECFaad() override;

    bool Init() override;
    void Release() override;
    bool Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) override;
    int InputFrameSize() const override { return 8192; }
    int OutputSize() const override { return 1600; }

    unsigned long SampleRate() const { return sampleRate_; }
    unsigned char Channels() const { return channels_; }

  private:
    void CloseDecoder();

    void* decoder_ = nullptr;  // NeAACDecHandle
    bool streamReady_ = false;
    unsigned long sampleRate_ = 0;
    unsigned char channels_ = 0;
};

}  // namespace tv
