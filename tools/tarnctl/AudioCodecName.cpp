/*
 * Turns a recording's audio codec code into a readable name; any code other than the four named
 * ones reads as "voice codec".
 */
#include "AudioCodecName.h"

#include "avfile.h"

namespace tarnctl {

const char* AudioCodecName::Of(int32_t codec) {
    switch (codec) {
        case AVFILE_CODEC_PCM:
            return "raw PCM";
        case AVFILE_CODEC_AAC:
            return "AAC";
        case AVFILE_CODEC_G711U:
            return "G.711 mu-law";
        case AVFILE_CODEC_G711A:
            return "G.711 A-law";
        default:
            return "voice codec";
    }
}

}  // namespace tarnctl
