#pragma once

#include "playback/decode/CADEC.h"

namespace tv {

// G.711 by table expansion: mu-law for codec 5, A-law for codec 6.
class CADECG711 : public CADEC {
  public:
    explicit CADECG711(int codec);

    // A table look-up: always ready.
    bool Init() override { return true; }
    bool Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) override;
    int InputFrameSize() const override { return 88; }
    int OutputSize() const override { return 1920; }

    static int16_t MuLaw(uint8_t code);
    static int16_t ALaw(uint8_t code);

  private:
    const int16_t* table_;
};

}  // namespace tv
