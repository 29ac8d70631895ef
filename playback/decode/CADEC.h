#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

// An audio decoder of one codec, producing 16-bit PCM.
class CADEC {
  public:
    CADEC(int codec, int parameter) : codec_(codec), parameter_(parameter) {}
    virtual ~CADEC() = default;
    CADEC(const CADEC&) = delete;
    CADEC& operator=(const CADEC&) = delete;

    // True when the decoder is ready.
    virtual bool Init() = 0;
    virtual void Release() {}
    // outLength: on entry the room at out in bytes, on return the number of 16-bit samples
    // written. Never writes past the room.
    virtual bool Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) = 0;
    // Bytes of one input frame, used to cut audio chunks when converting.
    virtual int InputFrameSize() const = 0;
    virtual int OutputSize() const = 0;

    int Codec() const { return codec_; }
    int Parameter() const { return parameter_; }

  private:
    int codec_;
    int parameter_;
};

}  // namespace tv
