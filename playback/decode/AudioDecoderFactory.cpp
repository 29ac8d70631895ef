/*
 * Maps a recording's codec code, or a guess from its first frame, to a decoder object. The decoder
 * is returned without Init having been called, so initialising it is left to the caller.
 */
#include "playback/decode/AudioDecoderFactory.h"

#include "avfile_records.h"
#include "playback/decode/CADECFaad.h"
#include "playback/decode/CADECG711.h"
#include "playback/decode/CADECHis.h"

namespace tv {

std::unique_ptr<CADEC> AudioDecoderFactory::ForCodec(int codec, int parameter) {
    switch (codec) {
        case AVFILE_CODEC_PCM:
            // PCM needs no decoding, so no decoder is returned.
            return nullptr;
        case AVFILE_CODEC_AAC:
            return std::make_unique<CADECFaad>(codec, parameter);
        case AVFILE_CODEC_G711U:
        case AVFILE_CODEC_G711A:
            return std::make_unique<CADECG711>(codec);
        default:
            // Every other code, unknown ones included, goes to the voice family, whose Init fails
            // when ModeFor finds no mode for it.
            return std::make_unique<CADECHis>(codec, parameter);
    }
}

std::unique_ptr<CADEC> AudioDecoderFactory::FromFrame(int codec, const uint8_t* frame,
                                                      size_t length) {
    // The voice frame size is 4 plus twice byte 2, so byte 2 of 42 gives 88 and of 50 gives 104. A
    // missing frame or one under 3 bytes gives 0, which matches no size below.
    size_t size = length >= 3 && frame != nullptr ? 4 + 2 * static_cast<size_t>(frame[2]) : 0;
    switch (codec) {
        case 0:
            if (size == 88 || size == 168) {
                return std::make_unique<CADECHis>(1, 1);
            }
            if (size == 104 || size == 204) {
                return std::make_unique<CADECHis>(2, 1);
            }
            // Code 0 with any other size, 0 included, falls back to AAC.
            return std::make_unique<CADECFaad>(AVFILE_CODEC_AAC, 0);
        case 1:
            return std::make_unique<CADECHis>(1, 1);
        case 2:
            // A 104-byte frame picks parameter 1, and any other size picks parameter 2.
            return std::make_unique<CADECHis>(2, size == 104 ? 1 : 2);
        case 3:
            return std::make_unique<CADECHis>(3, 5);
        case 4:
            return std::make_unique<CADECFaad>(AVFILE_CODEC_AAC, 0);
        default:
            return nullptr;
    }
}

}  // namespace tv
