#pragma once

#include "playback/decode/CADEC.h"
#include "playback/decode/HiVoice.h"

namespace tv {

// The voice-codec family, by codec code and parameter mapped to a voice library mode.
class CADECHis : public CADEC {
  public:
    CADECHis(int codec, int parameter) : CADEC(codec, parameter) {}

    // The mode for a codec code and parameter; 0 when the code has none.
    static int ModeFor(int codec, int parameter);

    bool Init() override;
    bool Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) override;
    int InputFrameSize() const override { return 88; }
    int OutputSize() const override { return 1600; }
    int Mode() const { return ready_ ? state_.Mode() : 0; }

  private:
    HiVoiceState state_;
    bool ready_ = false;
};

}  // namespace tv
