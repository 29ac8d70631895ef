#include <gtest/gtest.h>

#include <vector>

#include "AudioTestEncoder.h"
#include "common/testing/TempFolder.h"
#include "playback/convert/AviWriter.h"
#include "playback/convert/ConvertAudio.h"
#include "playback/convert/FrameStepper.h"
#include "playback/decode/AudioChunkSplitter.h"

namespace tv {
namespace {

TEST(FrameStepperTest, WholePeriodsAreWrittenAndTheRestCarried) {
    struct Case {
        int fps;
        std::vector<uint64_t> timesMs;
        std::vector<uint32_t> frames;
        std::vector<uint64_t> carried;
    };
    const Case cases[] = {
        // 25 fps: a 100 ms step gives two frames and carries 20 ms into the next.
        {25, {0, 100, 200}, {1, 2, 3}, {0, 20, 0}},
        // Steps of one period write one frame; a step shorter than a period writes one too.
        {25, {1000, 1040, 1060, 1100}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        // 30 fps: 33 ms periods from 33.333 ms steps, one frame each.
        {30, {0, 33, 66, 100, 133}, {1, 1, 1, 1, 1}, {0, 0, 0, 1, 1}},
        // A 2-second gap in the master fills with repeated frames.
        {25, {0, 40, 2040}, {1, 1, 50}, {0, 0, 0}},
        // Time going back writes one frame and carries nothing.
        {25, {500, 300, 340}, {1, 1, 1}, {0, 0, 0}},
        // Frames a second not given: 25.
        {0, {0, 80}, {1, 2}, {0, 0}},
    };
    for (const Case& c : cases) {
        FrameStepper stepper;
        stepper.Reset(c.fps);
        for (size_t i = 0; i < c.timesMs.size(); ++i) {
            EXPECT_EQ(stepper.Step(c.timesMs[i] * 1000), c.frames[i])
                << c.fps << " fps, step " << i;
            EXPECT_EQ(stepper.CarriedMs(), c.carried[i]) << c.fps << " fps, step " << i;
        }
    }
}

TEST(AudioChunkSplitterTest, PiecesByFrameRules) {
    using Piece = AudioChunkSplitter::Piece;
    using Rules = AudioChunkSplitter::Rules;
    auto voice = [](size_t frames, uint8_t words, size_t tail) {
        std::vector<uint8_t> chunk;
        for (size_t i = 0; i < frames; ++i) {
            std::vector<uint8_t> frame(4 + 2 * words, 0x11);
            frame[0] = 0x00;
            frame[1] = 0x01;
            frame[2] = words;
            frame[3] = 0;
            chunk.insert(chunk.end(), frame.begin(), frame.end());
        }
        chunk.insert(chunk.end(), tail, 0x22);
        return chunk;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> chunk;
        Rules rules;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"two 88-byte voice frames", voice(2, 42, 0), {88, false, false, 0}, {{0, 88}, {88, 88}}},
        {"voice frames of their own size",
         voice(3, 80, 0),
         {88, false, false, 0},
         {{0, 164}, {164, 164}, {328, 164}}},
        {"bytes after the last voice frame",
         voice(2, 42, 20),
         {88, false, false, 0},
         {{0, 88}, {88, 88}}},
        {"shorter than a frame",
         std::vector<uint8_t>(300, 0x7f),
         {8192, false, false, 0},
         {{0, 300}}},
        {"whole chunk", voice(2, 42, 0), {88, true, false, 0}, {{0, 176}}},
        {"sample codec keeps every byte",
         std::vector<uint8_t>(320, 0xff),
         {88, false, true, 4096},
         {{0, 320}}},
        {"sample codec within the PCM room",
         std::vector<uint8_t>(10000, 0xff),
         {88, true, true, 4096},
         {{0, 4096}, {4096, 4096}, {8192, 1808}}},
    };
    std::vector<Piece> pieces;
    for (const Case& c : cases) {
        AudioChunkSplitter::Split(c.chunk.data(), c.chunk.size(), c.rules, &pieces);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].offset, c.pieces[i].offset) << c.name << " piece " << i;
            EXPECT_EQ(pieces[i].length, c.pieces[i].length) << c.name << " piece " << i;
        }
    }
    AudioChunkSplitter::Split(nullptr, 10, Rules{88, false, false, 0}, &pieces);
    EXPECT_TRUE(pieces.empty());
}

AudioFormat FormatOf(int codec) {
    AudioFormat format{};
    format.format = {1, 1, 8000, 16000, 2, 16, 0};
    format.frameLength = 1280;
    format.codec = codec;
    return format;
}

// Audio chunks through real decoders into the writer's PCM chunks.
TEST(ConvertAudioTest, ChunksBecomePcmChunks) {
    TempFolder folder;
    AviWriter writer;
    ASSERT_TRUE(writer.Create((folder / "audio.avi").string()));
    ConvertAudio audio;

    // Two A-law voice frames of 88 bytes (84 samples each) in one 176-byte chunk.
    std::vector<uint8_t> payload(84, 0xd5);
    std::vector<uint8_t> chunk = test::VoiceFrame(payload);
    ASSERT_EQ(chunk.size(), 88u);
    chunk.insert(chunk.end(), chunk.begin(), chunk.end());
    audio.Begin(FormatOf(8), 0, false, &writer);
    audio.OnChunk(chunk.data(), chunk.size());
    EXPECT_EQ(writer.ChunkCount(AviHeader::kAudioTag), 2u);
    EXPECT_EQ(writer.ChunkBytes(AviHeader::kAudioTag), 2u * 84 * 2);

    // G.711 chunks keep every sample, also past the last 88 bytes and beyond the PCM room.
    audio.Begin(FormatOf(AVFILE_CODEC_G711U), 0, false, &writer);
    std::vector<uint8_t> mulaw(320, 0xff);
    audio.OnChunk(mulaw.data(), mulaw.size());
    EXPECT_EQ(writer.ChunkBytes(AviHeader::kAudioTag), 2u * 84 * 2 + 640);
    audio.Begin(FormatOf(AVFILE_CODEC_G711A), 0, true, &writer);
    std::vector<uint8_t> alaw(10000, 0xd5);
    audio.OnChunk(alaw.data(), alaw.size());
    EXPECT_EQ(writer.ChunkBytes(AviHeader::kAudioTag), 2u * 84 * 2 + 640 + 20000);

    // PCM recordings: every chunk as it comes, the first one included.
    const uint64_t before = writer.ChunkBytes(AviHeader::kAudioTag);
    audio.Begin(FormatOf(AVFILE_CODEC_PCM), 0, false, &writer);
    std::vector<uint8_t> pcm(1280, 0x10);
    audio.OnChunk(pcm.data(), pcm.size());
    audio.OnChunk(pcm.data(), pcm.size());
    EXPECT_TRUE(audio.Pcm());
    EXPECT_EQ(writer.ChunkBytes(AviHeader::kAudioTag), before + 2560);

    // Codes without a decoder leave the track as it is.
    audio.Begin(FormatOf(11), 0, false, &writer);
    audio.OnChunk(chunk.data(), chunk.size());
    EXPECT_EQ(writer.ChunkBytes(AviHeader::kAudioTag), before + 2560);
    audio.End();
    writer.Abandon();
}

}  // namespace
}  // namespace tv
