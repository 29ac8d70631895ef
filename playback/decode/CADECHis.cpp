/*
 * Maps a codec code and parameter to a mode of the voice library and passes frames through to
 * HiVoiceState. Decode fails until Init has found a mode and reset the state with it.
 */
#include "playback/decode/CADECHis.h"

namespace tv {

int CADECHis::ModeFor(int codec, int parameter) {
    // Parameters 2, 4 and 5 pick the first three modes from base, and any other parameter picks
    // the fourth. For example, codec 3 with parameter 5 gives 0x26, and with parameter 1 gives
    // 0x27.
    auto byParameter = [parameter](int base) {
        switch (parameter) {
            case 2:
                return base;
            case 4:
                return base + 1;
            case 5:
                return base + 2;
            default:
                return base + 3;
        }
    };
    switch (codec) {
        case 0:
            return 7;
        case 1:
            return 3;
        case 2:
            return byParameter(4);
        case 3:
            return byParameter(0x24);
        case 7:
            return 2;
        case 8:
            return 1;
        case 9:
            return 0x23;
        default:
            return 0;
    }
}

bool CADECHis::Init() {
    const int mode = ModeFor(Codec(), Parameter());
    ready_ = mode != 0 && state_.Reset(mode);
    return ready_;
}

bool CADECHis::Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) {
    if (!ready_ || outLength == nullptr) {
        if (outLength != nullptr) {
            *outLength = 0;
        }
        return false;
    }
    // The room arrives in bytes but the state counts samples, so 3200 bytes give room for 1600
    // samples.
    uint16_t samples = static_cast<uint16_t>(*outLength / 2);
    const bool ok = state_.Decode(in, inLength, out, &samples);
    *outLength = ok ? samples : 0;
    return ok;
}

}  // namespace tv
