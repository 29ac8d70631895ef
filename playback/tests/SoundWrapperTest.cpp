/*
 * Tests CWave, which fills an audio port's buffer from a FrameQueue. PCM frames pass unchanged,
 * G.711 frames decode to 16-bit samples at twice their bytes, unusable frames are dropped, and no
 * fill writes past the room it is given. Each test gets a queue freshly set up in SetUp and pushes
 * frames before filling. The last test runs the real sound path through SDL's disk audio driver,
 * then searches the written file for the queued bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "avfile_records.h"
#include "playback/decode/CADECG711.h"
#include "playback/group/CWave.h"
#include "playback/group/FrameQueue.h"

namespace tv {
namespace {

// Port buffer size in bytes, passed to each Setup and used as the default fill room.
constexpr int kPortBuffer = 1280;
// Fill value for the bytes past the room; a changed byte shows an overrun.
constexpr uint8_t kGuard = 0xEE;

// 8 kHz mono 16-bit PCM: a block is 2 bytes, so 8000 × 2 = 16000 bytes a second.
WAVEFORMATEX MonoPcm8k() {
    WAVEFORMATEX format{};
    format.wFormatTag = 1;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.nAvgBytesPerSec = 16000;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    return format;
}

std::vector<uint8_t> Pattern(size_t length, uint8_t seed) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) {
        // Bytes wrap modulo 256; the seed keeps frames of different lengths apart.
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return bytes;
}

class SoundWrapperTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(queue_.Setup(64, 1 << 20)); }

    void Push(const std::vector<uint8_t>& frame) {
        FrameHeader header;
        header.type = 2;
        header.length = static_cast<int32_t>(frame.size());
        ASSERT_TRUE(queue_.Push(header, frame.data()));
    }
    // One fill of room bytes into a buffer with guard bytes behind it; the guard must survive.
    std::vector<uint8_t> FillOnce(CWave& wave, int room) {
        // Room bytes followed by 64 guard bytes.
        std::vector<uint8_t> buffer(static_cast<size_t>(room) + 64, kGuard);
        const int written = wave.Fill(buffer.data(), room);
        EXPECT_GE(written, 0);
        EXPECT_LE(written, room);
        EXPECT_TRUE(std::all_of(buffer.begin() + room, buffer.end(), [](uint8_t b) {
            return b == kGuard;
        })) << "written past the port's buffer";
        // Trimmed to the bytes written; a negative count gives an empty result.
        buffer.resize(static_cast<size_t>(std::max(written, 0)));
        return buffer;
    }

    FrameQueue queue_;
};

TEST_F(SoundWrapperTest, PcmFramesPassUnchangedAcrossFillsOfAnySize) {
    CWave wave;
    ASSERT_NE(wave.Port(), nullptr);
    wave.Setup(MonoPcm8k(), kPortBuffer, AVFILE_CODEC_PCM, 0, &queue_);
    // PCM needs no decoder.
    EXPECT_EQ(wave.Decoder(), nullptr);
    std::vector<uint8_t> expected;
    // The frames total 13489 bytes, and the first six fills take 8637, so the 99999-byte fill must
    // deliver the remaining 4852; fills and frame edges never line up.
    for (size_t length : {1000u, 1280u, 3000u, 8192u, 17u}) {
        const std::vector<uint8_t> frame = Pattern(length, static_cast<uint8_t>(length));
        Push(frame);
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    std::vector<uint8_t> played;
    for (int room : {1280, 700, 1280, 1, 4096, 1280, 99999}) {
        const std::vector<uint8_t> got = FillOnce(wave, room);
        played.insert(played.end(), got.begin(), got.end());
    }
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(FillOnce(wave, kPortBuffer).empty());  // queue dry: the port plays its filler
}

TEST_F(SoundWrapperTest, G711FramesExpandToTwiceTheirBytes) {
    struct Case {
        int codec;
        uint8_t byte;
        int16_t sample;
    };
    // Each case: a codec, the byte every input frame holds, and the one sample every output pair
    // must decode to.
    for (const Case& c : {Case{AVFILE_CODEC_G711A, 0xD5, 8}, Case{AVFILE_CODEC_G711U, 0xFF, 2},
                          Case{AVFILE_CODEC_G711U, 0x7F, -2}}) {
        SCOPED_TRACE(c.codec);
        queue_.Clear();
        CWave wave;
        wave.Setup(MonoPcm8k(), kPortBuffer, c.codec, 0, &queue_);
        ASSERT_NE(wave.Decoder(), nullptr);
        for (int i = 0; i < 3; ++i) {
            Push(std::vector<uint8_t>(320, c.byte));  // 640 bytes of PCM each
        }
        // 1000 bytes hold one frame and part of the next; the rest comes with the next fill.
        std::vector<uint8_t> played = FillOnce(wave, 1000);
        // 1000 bytes are the first 640-byte frame plus 360 of the second.
        EXPECT_EQ(played.size(), 1000u);
        const std::vector<uint8_t> rest = FillOnce(wave, kPortBuffer);
        // The rest: 280 bytes of the second frame and all 640 of the third, for 1920 in all.
        EXPECT_EQ(rest.size(), 920u);
        played.insert(played.end(), rest.begin(), rest.end());
        ASSERT_EQ(played.size(), 1920u);
        for (size_t i = 0; i < played.size(); i += 2) {
            // Samples are assembled little-endian from each byte pair.
            ASSERT_EQ(static_cast<int16_t>(played[i] | (played[i + 1] << 8)), c.sample) << i;
        }
    }
}

TEST_F(SoundWrapperTest, FramesThatCannotBeUsedAreSkipped) {
    CWave wave;
    wave.Setup(MonoPcm8k(), kPortBuffer, AVFILE_CODEC_PCM, 0, &queue_);
    // One byte over kFrameBufferSize: that frame is dropped and the next one plays.
    Push(Pattern(CWave::kFrameBufferSize + 1, 1));  // longer than the frame buffer
    Push(Pattern(100, 2));
    EXPECT_EQ(FillOnce(wave, kPortBuffer), Pattern(100, 2));

    // A codec the voice layer does not know: silence, every frame consumed.
    CWave unknown;
    unknown.Setup(MonoPcm8k(), kPortBuffer, 99, 0, &queue_);
    Push(Pattern(88, 3));
    Push(Pattern(88, 4));
    EXPECT_TRUE(FillOnce(unknown, kPortBuffer).empty());
    // The unknown codec still drains the queue, though nothing is written.
    EXPECT_EQ(queue_.Count(), 0u);

    // A CWave never set up has no queue: Fill returns 0, even for a null buffer.
    CWave noQueue;
    EXPECT_EQ(noQueue.Fill(nullptr, 100), 0);
    EXPECT_TRUE(FillOnce(noQueue, kPortBuffer).empty());
}

TEST_F(SoundWrapperTest, SoundOnEmptiesTheQueueAndOffStops) {
    // SDL's disk driver writes the device output to SDL_DISKAUDIOFILE, here with no delay between
    // writes.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const std::string file =
        ::testing::TempDir() + "kinema_wave_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        CWave wave;
        wave.Setup(MonoPcm8k(), kPortBuffer, AVFILE_CODEC_PCM, 0, &queue_);
        Push(Pattern(kPortBuffer, 9));
        wave.SoundOn(true, 0);  // audio frames carry time 0: everything queued goes
        EXPECT_TRUE(wave.IsSoundOn());
        // Switching on this way takes the whole queue at once.
        EXPECT_EQ(queue_.Count(), 0u);
        wave.SoundOff();
        EXPECT_FALSE(wave.IsSoundOn());

        // At another rate sound is switched on without starting the port; Start() plays.
        wave.SoundOn(false, 0);
        std::vector<uint8_t> expected;
        for (int i = 0; i < 6; ++i) {
            const std::vector<uint8_t> frame = Pattern(kPortBuffer, static_cast<uint8_t>(i * 31));
            Push(frame);
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        // With the port not started, all six frames stay queued.
        EXPECT_EQ(queue_.Count(), 6u);
        wave.Start();
        wave.SetVolume(100);
        // Waits up to 5 s, 500 × 10 ms, for the port to drain the queue.
        for (int i = 0; i < 500 && queue_.Count() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(queue_.Count(), 0u);
        // Gives the last buffers time to reach the file before Stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wave.Stop();
        EXPECT_FALSE(wave.IsSoundOn());

        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> played{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
        // The frames are searched for as one contiguous run, since the device may write filler
        // around them.
        EXPECT_NE(std::search(played.begin(), played.end(), expected.begin(), expected.end()),
                  played.end())
            << "the device did not play the frames unchanged";
    }
    // Removed after the wave is destroyed at the end of the scope above.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace tv
