/*
 * Tests VoiceFrameCutter, which walks a chunk of voice frames and reports each frame's offset and
 * length through Next until a frame cannot follow. A frame is a 4-byte header of 00 01, a count of
 * 16-bit payload words and 00, followed by the words. VoiceFrame builds such frames, Join glues
 * them into one chunk, and CutAll collects every piece the cutter gives.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/VoiceFrameCutter.h"

namespace tv {
namespace {

// A voice frame with a payload of words 16-bit words.
std::vector<uint8_t> VoiceFrame(uint8_t words) {
    // Length is 4 + 2 × words: 0x50 words give 164 bytes, 0x10 give 36 and 0xFF give 514.
    std::vector<uint8_t> frame(4 + 2 * size_t{words}, 0x5A);
    frame[0] = 0x00;
    frame[1] = 0x01;
    frame[2] = words;
    frame[3] = 0x00;
    return frame;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

using Pieces = std::vector<std::pair<size_t, size_t>>;

Pieces CutAll(const std::vector<uint8_t>& chunk) {
    VoiceFrameCutter cutter(chunk.data(), chunk.size());
    Pieces pieces;
    size_t offset = 0;
    size_t length = 0;
    while (cutter.Next(&offset, &length)) {
        pieces.emplace_back(offset, length);
    }
    // Once stopped, it stays stopped.
    EXPECT_FALSE(cutter.Next(&offset, &length));
    return pieces;
}

TEST(VoiceFrameCutterTest, CutsWholeFramesAndStopsAtTheFirstThatCannotFollow) {
    const std::vector<uint8_t> f164 = VoiceFrame(0x50);
    const std::vector<uint8_t> f36 = VoiceFrame(0x10);
    const std::vector<uint8_t> tail8(8, 0x00);
    struct Case {
        const char* name;
        std::vector<uint8_t> chunk;
        Pieces expected;
    };
    // The cases show that a following frame is cut only where the bytes left still hold the
    // previous frame's length. After 164 bytes, 36 left end the walk, but after 36 bytes, 164 left
    // are cut. A first frame longer than the chunk, or a header cut short, gives nothing.
    const std::vector<Case> cases = {
        {"three 164-byte frames", Join({f164, f164, f164}), {{0, 164}, {164, 164}, {328, 164}}},
        {"short rest behind the frames", Join({f164, f164, tail8}), {{0, 164}, {164, 164}}},
        {"a smaller frame behind does not fit the same length", Join({f164, f36}), {{0, 164}}},
        {"a smaller frame where the same length still fits",
         Join({f36, f36, f164}),
         {{0, 36}, {36, 36}, {72, 164}}},
        {"first frame longer than the chunk", Join({{0x00, 0x01, 0x50, 0x00}, tail8}), {}},
        {"header only, no payload words", {0x00, 0x01, 0x00, 0x00}, {{0, 4}}},
        {"length byte missing", {0x00, 0x01}, {}},
        {"frame of four bytes in three", {0x00, 0x01, 0x00}, {}},
        {"largest frame exactly", VoiceFrame(0xFF), {{0, 514}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutAll(c.chunk), c.expected) << c.name;
    }
}

TEST(VoiceFrameCutterTest, RecognisesVoiceChunksByTheirMarker) {
    const uint8_t voice[] = {0x00, 0x01, 0x50};
    const uint8_t other[] = {0x00, 0x02, 0x50};
    const uint8_t swapped[] = {0x01, 0x00, 0x50};
    // Only the marker 00 01 at the start counts. Another second byte, the bytes swapped, a
    // one-byte chunk or a null pointer are refused.
    EXPECT_TRUE(VoiceFrameCutter::IsVoiceChunk(voice, sizeof voice));
    EXPECT_FALSE(VoiceFrameCutter::IsVoiceChunk(other, sizeof other));
    EXPECT_FALSE(VoiceFrameCutter::IsVoiceChunk(swapped, sizeof swapped));
    EXPECT_FALSE(VoiceFrameCutter::IsVoiceChunk(voice, 1));
    EXPECT_FALSE(VoiceFrameCutter::IsVoiceChunk(nullptr, 4));
}

}  // namespace
}  // namespace tv
