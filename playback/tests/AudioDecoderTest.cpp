/*
 * Tests the audio decoders and the factory that picks one. The G.711 tests check fixed table
 * results and that a frame's samples stay within the room the caller gives. The factory tests map
 * codec and parameter pairs to decoder classes and CADECHis modes, both directly and by guessing
 * from a first frame. The round-trip tests encode a tone with FFmpeg through AudioTestEncoder,
 * wrap each packet as a voice or ADTS frame, decode it back and require a minimum signal-to-noise
 * ratio. Malformed frames must leave length at 0 and make Decode return false.
 */
#include <gtest/gtest.h>

#include "AudioTestEncoder.h"
#include "avfile_records.h"
#include "playback/decode/AudioDecoderFactory.h"
#include "playback/decode/CADECFaad.h"
#include "playback/decode/CADECG711.h"
#include "playback/decode/CADECHis.h"

namespace tv {
namespace {

// Expected outputs for chosen code bytes; each A-law and μ-law pair here differs only in its top
// bit and gives values of opposite sign.
TEST(G711Test, TableValues) {
    EXPECT_EQ(CADECG711::ALaw(0xD5), 8);
    EXPECT_EQ(CADECG711::ALaw(0x55), -8);
    EXPECT_EQ(CADECG711::ALaw(0xAA), 32256);
    EXPECT_EQ(CADECG711::ALaw(0x2A), -32256);
    EXPECT_EQ(CADECG711::MuLaw(0xFF), 2);
    EXPECT_EQ(CADECG711::MuLaw(0x7F), -2);
    EXPECT_EQ(CADECG711::MuLaw(0xFE), 8);
    EXPECT_EQ(CADECG711::MuLaw(0x80), 32124);
    EXPECT_EQ(CADECG711::MuLaw(0x00), -32124);
}

// The length passed in is the room in bytes and the length passed out is in samples: 640 bytes of
// room gives 320 samples from 320 code bytes.
TEST(G711Test, FrameExpandsToTwiceItsBytesWithinTheRoom) {
    CADECG711 alaw(AVFILE_CODEC_G711A);
    std::vector<uint8_t> frame(320, 0xD5);
    std::vector<int16_t> out(400, 0x7777);
    uint16_t length = 640;
    ASSERT_TRUE(alaw.Decode(frame.data(), frame.size(), out.data(), &length));
    EXPECT_EQ(length, 320);  // samples: 640 bytes of PCM
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[319], 8);
    // The fill value just past the last sample shows that nothing was written beyond 320 samples.
    EXPECT_EQ(out[320], 0x7777);

    length = 100;  // less room than the frame needs: nothing past it
    ASSERT_TRUE(alaw.Decode(frame.data(), frame.size(), out.data(), &length));
    // 100 bytes of room holds 50 samples, so only the first 50 code bytes are decoded.
    EXPECT_EQ(length, 50);
}

TEST(AudioDecoderFactoryTest, DecoderByCodecCode) {
    // Codec PCM needs no decoder, so the factory returns null.
    EXPECT_EQ(AudioDecoderFactory::ForCodec(AVFILE_CODEC_PCM, 0), nullptr);
    EXPECT_NE(dynamic_cast<CADECFaad*>(AudioDecoderFactory::ForCodec(4, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CADECG711*>(AudioDecoderFactory::ForCodec(5, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CADECG711*>(AudioDecoderFactory::ForCodec(6, 0).get()), nullptr);

    struct Case {
        int codec, parameter, mode;
    };
    // Each row is a codec, a parameter and the CADECHis mode expected for them; mode 0 (codec 11)
    // means CADECHis has no decoding for that pair, and Init then fails.
    const Case cases[] = {
        {0, 9, 7},    {1, 0, 3},    {2, 2, 4},    {2, 4, 5}, {2, 5, 6}, {2, 0, 7},    {3, 2, 0x24},
        {3, 4, 0x25}, {3, 5, 0x26}, {3, 1, 0x27}, {7, 0, 2}, {8, 0, 1}, {9, 0, 0x23}, {11, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CADECHis::ModeFor(c.codec, c.parameter), c.mode) << c.codec << "/" << c.parameter;
        auto decoder = AudioDecoderFactory::ForCodec(c.codec, c.parameter);
        auto* voice = dynamic_cast<CADECHis*>(decoder.get());
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->Init(), c.mode != 0);
        EXPECT_EQ(voice->Mode(), c.mode);
    }
}

TEST(AudioDecoderFactoryTest, GuessFromTheFirstFrame) {
    auto mode = [](int codec, size_t voiceSize) {
        // A four-byte frame whose third byte is (voiceSize - 4) / 2; for example, a voiceSize of
        // 88 gives 42 and 204 gives 100.
        std::vector<uint8_t> frame = {0x00, 0x01, static_cast<uint8_t>((voiceSize - 4) / 2), 0};
        auto decoder = AudioDecoderFactory::FromFrame(codec, frame.data(), frame.size());
        if (!decoder) {
            return -1;
        }
        if (auto* voice = dynamic_cast<CADECHis*>(decoder.get())) {
            return CADECHis::ModeFor(voice->Codec(), voice->Parameter());
        }
        // A decoder that is not a CADECHis is reported as 1000 plus its Codec(), so 1004 means the
        // factory chose a decoder whose Codec() is 4.
        return 1000 + decoder->Codec();
    };
    // With codec 0 the guess depends on the size: 88 leads to mode (1,1), 204 to (2,1), and 50 to
    // a decoder whose Codec() is 4.
    EXPECT_EQ(mode(0, 88), CADECHis::ModeFor(1, 1));
    EXPECT_EQ(mode(0, 204), CADECHis::ModeFor(2, 1));
    EXPECT_EQ(mode(0, 50), 1004);
    EXPECT_EQ(mode(2, 104), CADECHis::ModeFor(2, 1));
    EXPECT_EQ(mode(2, 88), CADECHis::ModeFor(2, 2));
    EXPECT_EQ(mode(3, 88), CADECHis::ModeFor(3, 5));
    EXPECT_EQ(mode(4, 88), 1004);
    // Codec 6 has no first-frame guess, so FromFrame returns null.
    EXPECT_EQ(mode(6, 88), -1);
}

// Encodes a tone with FFmpeg, wraps each packet as a voice frame and decodes it back.
struct VoiceCase {
    // FFmpeg encoder name.
    const char* encoder;
    int codec;
    int parameter;
    int64_t bitRate;
    // 0 means the encoder's packets are recut into 120-byte pieces before they are wrapped.
    int blockSize;
    // Lowest acceptable signal-to-noise ratio, in decibels, between the tone and the decoded
    // samples.
    double minSnr;
};

class VoiceDecodeTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceDecodeTest, ToneSurvivesTheRoundTrip) {
    const VoiceCase& c = GetParam();
    auto tone = test::Tone(16000, 440, 8000);
    auto packets = test::Encode(c.encoder, tone, 8000, 1, c.bitRate, c.blockSize);
    ASSERT_FALSE(packets.empty());
    if (c.blockSize == 0) {
        // Sample-wise codecs: recut the stream into voice-sized pieces at whole code words.
        std::vector<uint8_t> stream;
        for (const auto& packet : packets) {
            stream.insert(stream.end(), packet.begin(), packet.end());
        }
        packets.clear();
        // 120 bytes stays within the 510-byte payload limit checked below; the last piece may be
        // shorter.
        for (size_t at = 0; at < stream.size(); at += 120) {
            const uint8_t* piece = stream.data() + at;
            packets.emplace_back(piece, piece + std::min<size_t>(120, stream.size() - at));
        }
    }
    CADECHis decoder(c.codec, c.parameter);
    ASSERT_TRUE(decoder.Init());
    std::vector<int16_t> decoded;
    int16_t out[4096];
    for (const auto& packet : packets) {
        ASSERT_LE(packet.size(), 510u);
        auto frame = test::VoiceFrame(packet);
        // sizeof out is 8192 bytes, the room for all 4096 samples.
        uint16_t length = sizeof out;
        ASSERT_TRUE(decoder.Decode(frame.data(), frame.size(), out, &length));
        decoded.insert(decoded.end(), out, out + length);
    }
    // Only half the tone is required back, because the encoders leave out a last partial frame.
    EXPECT_GT(decoded.size(), tone.size() / 2);  // encoders leave out a last partial frame
    EXPECT_GT(test::SnrDb(tone, decoded, 64), c.minSnr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VoiceDecodeTest,
    ::testing::Values(VoiceCase{"pcm_alaw", 8, 0, 0, 0, 25}, VoiceCase{"pcm_mulaw", 7, 0, 0, 0, 25},
                      VoiceCase{"adpcm_ima_wav", 1, 0, 0, 256, 15},
                      VoiceCase{"adpcm_ima_wav", 9, 0, 0, 256, 15},
                      VoiceCase{"g726", 2, 2, 16000, 0, 5}, VoiceCase{"g726", 2, 0, 40000, 0, 15},
                      VoiceCase{"g726", 0, 0, 40000, 0, 15}, VoiceCase{"g726le", 3, 4, 24000, 0, 8},
                      VoiceCase{"g726le", 3, 5, 32000, 0, 12}));

TEST(VoiceDecodeTest, MalformedFramesProduceNothing) {
    CADECHis decoder(2, 5);
    ASSERT_TRUE(decoder.Init());
    int16_t out[512];
    // The cases are an empty frame, a two-byte frame, one with another first byte, one whose
    // header claims more payload than it holds, and one with an empty payload.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {0x00, 0x01},
        {0x01, 0x00, 0x02, 0x00, 1, 2, 3, 4},
        {0x00, 0x01, 0x40, 0x00, 1, 2, 3, 4},  // claims 128 payload bytes, holds 4
        {0x00, 0x01, 0x00, 0x00},
    };
    for (const auto& frame : bad) {
        uint16_t length = sizeof out;
        EXPECT_FALSE(decoder.Decode(frame.data(), frame.size(), out, &length));
        EXPECT_EQ(length, 0);
    }
    // Codec 11 maps to mode 0: Init fails, and Decode then refuses even a well-formed frame.
    CADECHis none(11, 0);
    EXPECT_FALSE(none.Init());
    uint16_t length = sizeof out;
    std::vector<uint8_t> frame = {0x00, 0x01, 0x01, 0x00, 1, 2};
    EXPECT_FALSE(none.Decode(frame.data(), frame.size(), out, &length));
    EXPECT_EQ(length, 0);
}

TEST(FaadTest, DecodesAdtsFramesWithinTheRoom) {
    // Stereo AAC at 16 kHz is built by duplicating each mono sample into both channels.
    auto tone = test::Tone(size_t{8} * 1024 * 2, 440, 8000, 16000);
    std::vector<int16_t> stereo;
    for (int16_t s : tone) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    auto packets = test::Encode("aac", stereo, 16000, 2, 64000);
    ASSERT_GT(packets.size(), 4u);
    CADECFaad decoder(AVFILE_CODEC_AAC, 0);
    ASSERT_TRUE(decoder.Init());
    std::vector<int16_t> out(8192);
    size_t total = 0;
    for (const auto& packet : packets) {
        auto frame = test::Adts(packet, 16000, 2);
        uint16_t length = 8192;
        // Early packets may give no output while the decoder fills its pipeline, so only
        // successful calls add to the total.
        if (decoder.Decode(frame.data(), frame.size(), out.data(), &length)) {
            total += length;
        }
    }
    EXPECT_EQ(decoder.SampleRate(), 16000u);
    EXPECT_EQ(decoder.Channels(), 2);
    // At least 80% of the samples must come back.
    EXPECT_GT(total, stereo.size() * 8 / 10);

    // Room for 100 samples: exactly 100 come out, nothing beyond.
    CADECFaad small(AVFILE_CODEC_AAC, 0);
    ASSERT_TRUE(small.Init());
    std::vector<int16_t> guard(300, 0x5555);
    bool any = false;
    for (const auto& packet : packets) {
        auto frame = test::Adts(packet, 16000, 2);
        // 200 bytes of room is 100 samples; each non-empty output must be cut to exactly that.
        uint16_t length = 200;
        if (small.Decode(frame.data(), frame.size(), guard.data(), &length) && length > 0) {
            EXPECT_EQ(length, 100);
            any = true;
        }
    }
    EXPECT_TRUE(any);
    // The guard value at index 100 shows nothing was written past the room.
    EXPECT_EQ(guard[100], 0x5555);

    // Garbage is refused without a crash.
    CADECFaad garbage(AVFILE_CODEC_AAC, 0);
    ASSERT_TRUE(garbage.Init());
    std::vector<uint8_t> noise(300, 0x3C);
    uint16_t length = 8192;
    // 300 bytes of noise are not a valid ADTS frame, so Decode must fail and leave length at 0.
    EXPECT_FALSE(garbage.Decode(noise.data(), noise.size(), out.data(), &length));
    EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace tv
