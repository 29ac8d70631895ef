/*
 * Turns one chunk into offset and length pieces by the first rule that applies: byte-wise sample
 * codecs are cut at a fixed step, whole-chunk codecs take the chunk as it is, and framed codecs
 * are cut at the frame size, which a voice header at the chunk's start overrides.
 */
#include "playback/decode/AudioChunkSplitter.h"

#include <algorithm>

namespace tv {

void AudioChunkSplitter::Split(const uint8_t* chunk, size_t length, const Rules& rules,
                               std::vector<Piece>* out) {
    std::vector<Piece>& pieces = *out;
    pieces.clear();
    if (chunk == nullptr || length == 0) {
        return;
    }
    if (rules.sampleCodec) {
        // Any cut is a frame boundary; only the output room limits a piece.
        const size_t step = rules.maxSamplePiece > 0 ? rules.maxSamplePiece : length;
        // With maxSamplePiece 320 and 800 bytes the pieces are 0/320, 320/320 and 640/160; a step
        // of 0 gives one piece.
        for (size_t offset = 0; offset < length; offset += step) {
            pieces.push_back({offset, std::min(step, length - offset)});
        }
        return;
    }
    if (rules.wholeChunk) {
        pieces.push_back({0, length});
        return;
    }
    size_t frame = rules.frameSize;
    // A header byte 2 of 40 gives 84-byte frames, so 200 bytes give pieces at 0 and 84 and the
    // last 32 bytes are dropped.
    if (length >= 3 && chunk[0] == 0x00 && chunk[1] == 0x01) {
        frame = 4 + 2 * static_cast<size_t>(chunk[2]);
    }
    const size_t count = frame > 0 ? length / frame : 0;
    if (count == 0) {
        pieces.push_back({0, length});
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        pieces.push_back({i * frame, frame});
    }
}

}  // namespace tv
