#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

// Cuts one audio chunk of a recording into the pieces its decoder takes one at a time.
class AudioChunkSplitter {
  public:
    struct Piece {
        size_t offset;
        size_t length;
    };

    struct Rules {
        // The decoder's input frame size.
        size_t frameSize = 0;
        // Each chunk is one frame.
        bool wholeChunk = false;
        // The codec has no frames (one byte per sample): every byte is decoded, in pieces of at
        // most maxSamplePiece bytes, so that the output fits the PCM buffer.
        bool sampleCodec = false;
        size_t maxSamplePiece = 0;
    };

    // Voice frames (a chunk starting 0x00 0x01) are 4 + 2 x byte 2 long; otherwise the
    // decoder's frame size. A chunk shorter than one frame is one piece; bytes after the last
    // whole frame are not a frame and are left out, except for sample codecs.
    // The pieces replace what *out held (its room is reused).
    static void Split(const uint8_t* chunk, size_t length, const Rules& rules,
                      std::vector<Piece>* out);
};

}  // namespace tv
