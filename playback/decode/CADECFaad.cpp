/*
 * Wraps a FAAD2 decoder handle. Init opens it and configures 16-bit output, the first Decode call
 * sets the stream up from that frame, and later calls decode frame by frame. CloseDecoder is
 * reached from Init, Release and the destructor; it drops both the handle and the stream state, so
 * a later Init starts over.
 */
#include "playback/decode/CADECFaad.h"

#include <neaacdec.h>

#include <algorithm>
#include <cstring>

#include "common/DebugOut.h"

namespace tv {

CADECFaad::~CADECFaad() {
    CloseDecoder();
}

bool CADECFaad::Init() {
    // Calling Init again closes the old handle first, so it is not leaked and the next frame sets
    // the stream up anew.
    CloseDecoder();
    decoder_ = NeAACDecOpen();
    if (decoder_ == nullptr) {
        return false;
    }
    NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(decoder_);
    config->outputFormat = FAAD_FMT_16BIT;
    // Recorders write plain AAC: no guessed SBR that would double the rate.
    config->dontUpSampleImplicitSBR = 1;
    NeAACDecSetConfiguration(decoder_, config);
    return true;
}

void CADECFaad::Release() {
    CloseDecoder();
}

void CADECFaad::CloseDecoder() {
    if (decoder_ != nullptr) {
        NeAACDecClose(decoder_);
        decoder_ = nullptr;
    }
    streamReady_ = false;
}

bool CADECFaad::Decode(const uint8_t* in, size_t inLength, int16_t* out, uint16_t* outLength) {
    if (outLength == nullptr) {
        return false;
    }
    // The room is read before outLength is zeroed, so every failure below reports no samples.
    size_t room = *outLength;
    *outLength = 0;
    if (decoder_ == nullptr || in == nullptr || out == nullptr || inLength == 0 ||
        inLength > 0xffffffffu) {
        return false;
    }
    // The library takes non-const input but does not write to it.
    auto* data = const_cast<unsigned char*>(in);
    auto length = static_cast<unsigned long>(inLength);
    if (!streamReady_) {
        if (NeAACDecInit(decoder_, data, length, &sampleRate_, &channels_) < 0) {
            return false;
        }
        streamReady_ = true;
    }
    NeAACDecFrameInfo info{};
    void* samples = NeAACDecDecode(decoder_, &info, data, length);
    if (samples == nullptr || info.error != 0) {
        DebugPrint("CADECFaad::Decode: AAC frame of %zu bytes does not decode: %s", inLength,
                   NeAACDecGetErrorMessage(info.error));
        return false;
    }
    // info.samples counts 16-bit values, and the room is rounded down to whole samples. For
    // example, 2048 samples into 3001 bytes of room copies 3000 bytes and reports 1500 samples.
    size_t bytes = std::min<size_t>(info.samples * 2, room & ~size_t{1});
    std::memcpy(out, samples, bytes);
    *outLength = static_cast<uint16_t>(bytes / 2);
    return true;
}

}  // namespace tv
