// The files mkcard writes, checked byte by byte against the recorders' layout, without the
// plug-in: fixed positions, chunk chain and index, protection, information chunks, audio
// chunks and the burnt-in counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "common/FfmpegPtr.h"
#include "common/testing/TempFolder.h"
#include "mkcard/CardConstants.h"
#include "mkcard/DesCipher.h"
#include "mkcard/GpsRoute.h"
#include "mkcard/RecorderRecords.h"
#include "mkcard/RecordingWriter.h"
#include "mkcard/SegmentFont.h"
#include "mkcard/VideoTrack.h"

namespace mkcard {
namespace {

// Each test writes into its own temporary folder; Describe gives a two-second plan at a fixed
// start time, and the helpers read a whole file, a 32-bit field in host byte order, or a
// four-character id at a byte offset.
class RecordingWriterTest : public ::testing::Test {
  protected:
    RecordingPlan Describe(const std::string& name) const {
        RecordingPlan desc;
        desc.path = folder_ / name;
        desc.startTime = 1773476100;  // 2026-03-14 08:15:00
        desc.seconds = 2;
        return desc;
    }
    static std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }
    static uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }
    static std::string Id(const std::vector<uint8_t>& b, size_t at) {
        return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
    }

    tv::TempFolder folder_;
};

TEST_F(RecordingWriterTest, ContainerLayout) {
    struct Case {
        RecordInfoVariant variant;
        bool cutOff;
        const char* tail;  // chunk ids after movi
        uint32_t infoListSize;
    };
    // Cases vary where the record information goes and whether the file is cut off; a cut-off file
    // must end right after movi, with neither INFO list nor index.
    const Case cases[] = {
        {RecordInfoVariant::InAviHeader, false, "idx1", 0},
        {RecordInfoVariant::InfoList, false, "LIST idx1", 4 + 8 + 244},
        {RecordInfoVariant::InfoListShort, false, "LIST idx1", 4 + 8 + 187},
        {RecordInfoVariant::InAviHeader, true, "", 0},
    };
    for (const Case& c : cases) {
        RecordingPlan desc = Describe("1_20260314-081500_1025h.avi");
        desc.infoVariant = c.variant;
        desc.cutOff = c.cutOff;
        desc.info = InfoMode::GpsAccel;
        const RecordingManifest manifest = RecordingWriter::Write(desc);
        const auto b = Bytes(desc.path);
        ASSERT_EQ(b.size(), manifest.fileSize);
        EXPECT_EQ(Id(b, 0), "RIFF");
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        EXPECT_EQ(Id(b, 8), "AVI ");
        // hdrl at 12 with the stream headers where the recorders' readers look.
        EXPECT_EQ(Id(b, 12), "LIST");
        EXPECT_EQ(Id(b, 20), "hdrl");
        EXPECT_EQ(Id(b, 24), "avih");
        EXPECT_EQ(U32(b, 28), 180u);
        EXPECT_EQ(Id(b, 12 + 212), "strh");
        EXPECT_EQ(Id(b, 12 + 276), "strf");
        RecordHeader header{};
        // RecordHeader is copied raw from a fixed offset inside avih, so its field layout must
        // match the bytes the writer puts there.
        std::memcpy(&header, b.data() + 12 + 60, sizeof header);
        EXPECT_EQ(header.startTime, 1773476100);
        EXPECT_EQ(header.stopTime, 1773476102);
        EXPECT_EQ(header.incomplete, c.cutOff ? 1 : 0);
        EXPECT_EQ(header.videoStandard, 1);
        EXPECT_EQ(header.frameRate, 25);
        // movi right behind hdrl; chunks back to back without padding.
        const size_t movi = 20 + U32(b, 16);
        ASSERT_EQ(Id(b, movi), "LIST");
        ASSERT_EQ(Id(b, movi + 8), "movi");
        // Walks movi by each chunk's own size field, with no padding to even lengths, so the
        // manifest's offsets, ids and sizes must match the file in order.
        size_t at = movi + 12;
        for (const ChunkRecord& chunk : manifest.chunks) {
            ASSERT_EQ(at, chunk.offset);
            ASSERT_EQ(Id(b, at), std::string(chunk.id.data(), 4));
            ASSERT_EQ(U32(b, at + 4), chunk.size);
            at += 8 + chunk.size;
        }
        // The walk must land exactly on the end that movi's size field claims.
        ASSERT_EQ(at, movi + 8 + U32(b, movi + 4));
        std::string tail;
        // Walks the remaining top-level chunks, joining their ids into a tail such as "LIST idx1",
        // and must stop exactly at the end of the file.
        while (at < b.size()) {
            tail += (tail.empty() ? "" : " ") + Id(b, at);
            if (Id(b, at) == "LIST") {
                EXPECT_EQ(Id(b, at + 8), "INFO");
                // The list size counts the four-byte INFO type plus everything after it, so the
                // expected sizes differ only by the information payload.
                EXPECT_EQ(U32(b, at + 4), c.infoListSize);
            }
            if (Id(b, at) == "idx1") {
                // Every entry names its chunk by absolute offset, in file order.
                ASSERT_EQ(U32(b, at + 4), manifest.chunks.size() * 16);
                for (size_t i = 0; i < manifest.chunks.size(); ++i) {
                    AviIndexEntry entry{};
                    std::memcpy(&entry, b.data() + at + 8 + 16 * i, sizeof entry);
                    EXPECT_EQ(std::string(entry.id, 4),
                              std::string(manifest.chunks[i].id.data(), 4));
                    EXPECT_EQ(entry.offset, manifest.chunks[i].offset);
                    EXPECT_EQ(entry.size, manifest.chunks[i].size);
                    // A third id character 'd' picks video chunks such as 00dc; their flags must
                    // be non-zero exactly for key frames, and other chunks' flags aren't checked.
                    if (entry.id[2] == 'd') {
                        EXPECT_EQ(entry.flags != 0, manifest.chunks[i].key);
                    }
                }
            }
            at += 8 + U32(b, at + 4);
        }
        EXPECT_EQ(at, b.size());
        EXPECT_EQ(tail, c.tail);
        // Two seconds at 25 frames per second give 50 video frames; these counts are the same in
        // all four cases.
        EXPECT_EQ(manifest.videoFrames, 50u);
        EXPECT_EQ(manifest.keyFrames, 2u);
        EXPECT_EQ(manifest.infoChunks, 2u);
        EXPECT_EQ(manifest.audioChunks[1], 50u);
    }
}

// Writing the same plan twice, with AAC audio and GPS information, must give identical bytes, so
// the output may depend only on the plan.
TEST_F(RecordingWriterTest, OutputIsReproducible) {
    RecordingPlan desc = Describe("1_20260314-081500_1025h.avi");
    desc.audio = AudioCodec::Aac;
    desc.info = InfoMode::GpsAccel;
    RecordingWriter::Write(desc);
    const auto first = Bytes(desc.path);
    RecordingWriter::Write(desc);
    EXPECT_EQ(Bytes(desc.path), first);
}

// Writes the same plan with and without a password and compares chunk by chunk: only video chunks
// flagged as enciphered may differ, and only in the region that the password-keyed DES decrypts
// back.
TEST_F(RecordingWriterTest, ProtectionEnciphersPasswordAndLeadingParameterSets) {
    const std::string password(kSamplePassword);
    RecordingPlan plainPlan = Describe("1_20260314-081500_1025h.avi");
    const RecordingManifest plain = RecordingWriter::Write(plainPlan, true);
    RecordingPlan desc = Describe("2_20260314-081500_1025h.avi");
    desc.password = password;
    const RecordingManifest locked = RecordingWriter::Write(desc, true);

    const auto b = Bytes(desc.path);
    RecordHeader header{};
    std::memcpy(&header, b.data() + 12 + 60, sizeof header);
    EXPECT_EQ(header.protection, kProtected);
    uint8_t stored[8];
    // The header keeps the password as one 8-byte block enciphered with kPasswordKey and
    // zero-padded after the password, so this check expects kSamplePassword to fit in 8 bytes.
    std::memcpy(stored, b.data() + 12 + 20 + 56, 8);
    DesCipher(kPasswordKey).Decrypt(stored, 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), password.size()), password);
    EXPECT_TRUE(
        std::all_of(stored + password.size(), stored + 8, [](uint8_t v) { return v == 0; }));

    const DesCipher frames(password);
    ASSERT_EQ(plain.chunks.size(), locked.chunks.size());
    size_t changed = 0;
    for (size_t i = 0; i < plain.chunks.size(); ++i) {
        // A copy, so decrypting doesn't touch the manifest.
        std::vector<uint8_t> payload = locked.chunks[i].payload;
        if (std::string(locked.chunks[i].id.data(), 4) == "00dc" &&
            VideoTrack::IsEnciphered(payload)) {
            EXPECT_TRUE(locked.chunks[i].key);
            EXPECT_NE(payload, plain.chunks[i].payload);
            frames.Decrypt(payload.data() + VideoTrack::kCipherOffset, VideoTrack::kCipherSize);
            ++changed;
        }
        EXPECT_EQ(payload, plain.chunks[i].payload) << i;
    }
    // One enciphered chunk per key frame, so two in two seconds.
    EXPECT_EQ(changed, 2u);
}

// Each audio codec fixes which H.264 NAL unit leads the first key frame; byte 4 is the header of
// the first NAL after a four-byte start code, and its low five bits are the type: 7 sequence
// parameter set, 6 SEI, 9 access unit delimiter.
TEST_F(RecordingWriterTest, KeyFramesStartAsTheAudioFamilyDemands) {
    struct Case {
        AudioCodec audio;
        int firstNal;
        int nalAtTen;  // -1: not checked
    };
    const Case cases[] = {
        {AudioCodec::MuLaw, 7, -1}, {AudioCodec::RawPcm, 7, -1},     {AudioCodec::Aac, 9, 7},
        {AudioCodec::ALaw, 6, -1},  {AudioCodec::VoiceAdpcm, 6, -1}, {AudioCodec::VoiceG726, 6, -1},
    };
    for (const Case& c : cases) {
        RecordingPlan desc = Describe("1_20260314-081500_1025h.avi");
        desc.audio = c.audio;
        const RecordingManifest m = RecordingWriter::Write(desc, true);
        ASSERT_EQ(std::string(m.chunks[0].id.data(), 4), "00dc");
        const auto& first = m.chunks[0].payload;
        EXPECT_EQ(first[4] & 0x1f, c.firstNal) << InfoOf(c.audio).name;
        // With AAC, the two-byte access unit delimiter takes bytes 4-5 and the next start code
        // bytes 6-9, so byte 10 is the header of the following NAL.
        if (c.nalAtTen >= 0) {
            EXPECT_EQ(first[10] & 0x1f, c.nalAtTen);
        }
    }
}

// Decodes every audio chunk of a recording with the FFmpeg decoder of the family; the first
// channel's samples, or nothing when a chunk does not decode.
std::vector<int16_t> DecodeAudio(const RecordingManifest& m, AVCodecID codecId, int blockAlign,
                                 size_t skipHeader) {
    const AVCodec* codec = avcodec_find_decoder(codecId);
    tv::CodecContextPtr context(avcodec_alloc_context3(codec));
    tv::PacketPtr packet(av_packet_alloc());
    tv::FramePtr frame(av_frame_alloc());
    // Every format is opened as mono 8000 Hz; block_align and bits_per_coded_sample matter for the
    // ADPCM decoders and are set for all.
    context->sample_rate = 8000;
    av_channel_layout_default(&context->ch_layout, 1);
    context->block_align = blockAlign;
    context->bits_per_coded_sample = codecId == AV_CODEC_ID_ADPCM_G726 ? 5 : 4;
    std::vector<int16_t> samples;
    // A decoder that won't open yields no samples, which then fails the sample-count check.
    if (avcodec_open2(context.get(), codec, nullptr) != 0) {
        return samples;
    }
    for (const ChunkRecord& chunk : m.chunks) {
        if (std::string(chunk.id.data(), 4) != "01wb") {
            continue;
        }
        // The first skipHeader bytes, the voice header, are cut off so the decoder sees only coded
        // audio.
        av_new_packet(packet.get(), static_cast<int>(chunk.size - skipHeader));
        std::memcpy(packet->data, chunk.payload.data() + skipHeader, chunk.size - skipHeader);
        const int sent = avcodec_send_packet(context.get(), packet.get());
        av_packet_unref(packet.get());
        if (sent < 0) {
            return {};
        }
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            // Interleaved 16-bit output takes every step-th sample to keep the first channel;
            // float planar output is scaled to 16 bits; other formats are read from plane 0 sample
            // by sample.
            const bool interleaved = frame->format == AV_SAMPLE_FMT_S16;
            const int step = interleaved ? frame->ch_layout.nb_channels : 1;
            for (int i = 0; i < frame->nb_samples; ++i) {
                if (frame->format == AV_SAMPLE_FMT_FLTP) {
                    samples.push_back(static_cast<int16_t>(
                        reinterpret_cast<const float*>(frame->data[0])[i] * 32767));
                } else {
                    samples.push_back(reinterpret_cast<const int16_t*>(
                        frame->data[0])[static_cast<ptrdiff_t>(i) * step]);
                }
            }
            av_frame_unref(frame.get());
        }
    }
    return samples;
}

// RMS of the samples from index from onward, and 0 when none are left.
double Rms(const std::vector<int16_t>& samples, size_t from) {
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return samples.size() > from ? std::sqrt(sum / static_cast<double>(samples.size() - from)) : 0;
}

TEST_F(RecordingWriterTest, AudioChunksHoldRealAudio) {
    struct Case {
        AudioCodec audio;
        AVCodecID decoder;
        size_t chunkSize;  // 0: varies
        size_t voiceHeader;
        size_t samplesPerSecond;
    };
    // IMA ADPCM's 88 bytes are a 4-byte voice header plus 42 words of audio; G.726's 104 bytes are
    // 4 plus 50 words.
    const Case cases[] = {
        {AudioCodec::MuLaw, AV_CODEC_ID_PCM_MULAW, 320, 0, 8000},
        {AudioCodec::ALaw, AV_CODEC_ID_PCM_ALAW, 320, 0, 8000},
        {AudioCodec::Aac, AV_CODEC_ID_AAC, 0, 0, 16000},
        {AudioCodec::VoiceAdpcm, AV_CODEC_ID_ADPCM_IMA_WAV, 88, 4, 8050},
        {AudioCodec::VoiceG726, AV_CODEC_ID_ADPCM_G726, 104, 4, 8000},
        {AudioCodec::RawPcm, AV_CODEC_ID_PCM_S16LE, 1280, 0, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(InfoOf(c.audio).name);
        RecordingPlan desc = Describe("1_20260314-081500_1025h.avi");
        desc.audio = c.audio;
        const RecordingManifest m = RecordingWriter::Write(desc, true);
        for (const ChunkRecord& chunk : m.chunks) {
            if (std::string(chunk.id.data(), 4) != "01wb") {
                continue;
            }
            if (c.chunkSize > 0) {
                ASSERT_EQ(chunk.size, c.chunkSize);
            }
            if (c.voiceHeader > 0) {
                // 0x00 0x01, the payload in 16-bit words, a spare byte.
                ASSERT_EQ(chunk.payload[0], 0);
                ASSERT_EQ(chunk.payload[1], 1);
                // For an 88-byte chunk payload[2] must be 42: 4 + 2 * 42 = 88.
                ASSERT_EQ(4u + 2u * chunk.payload[2], chunk.size);
            }
            if (c.audio == AudioCodec::Aac) {
                // One ADTS frame a chunk, its length field covering the chunk.
                ASSERT_EQ(chunk.payload[0], 0xff);
                // Mask 0xf6 checks the rest of the sync word and a zero layer, ignoring the
                // version and protection bits.
                ASSERT_EQ(chunk.payload[1] & 0xf6, 0xf0);
                // The 13-bit frame length spans the low 2 bits of byte 3, all of byte 4 and the
                // top 3 bits of byte 5; bytes 0x00, 0x2a, 0x40 give 42 * 8 + 2 = 338.
                const size_t length = ((chunk.payload[3] & 3u) << 11) | (chunk.payload[4] << 3) |
                                      (chunk.payload[5] >> 5);
                ASSERT_EQ(length, chunk.size);
            }
        }
        const auto samples = DecodeAudio(
            m, c.decoder, c.voiceHeader > 0 ? static_cast<int>(c.chunkSize - 4) : 0, c.voiceHeader);
        // Two seconds of a steady tone of amplitude 6000 (RMS 4243), codec start-up aside.
        EXPECT_NEAR(static_cast<double>(samples.size()), 2.0 * c.samplesPerSecond,
                    0.05 * c.samplesPerSecond);
        // The first quarter of the samples is left out of the RMS, so decoder start-up doesn't
        // count.
        EXPECT_NEAR(Rms(samples, samples.size() / 4), 4243, 600);
    }
}

TEST(GpsRouteTest, SentencesAndCoordinates) {
    // DegreesMinutes drops the sign and writes whole degrees with the given digit count, then
    // minutes with four decimals: 0.0416666667 degrees is 2.5 minutes.
    EXPECT_EQ(GpsRoute::DegreesMinutes(-114.0416666667, 3), "11402.5000");
    EXPECT_EQ(GpsRoute::DegreesMinutes(52.52, 2), "5231.2000");
    // 59.9999994 minutes round to 60.0000, and that carries into the degrees.
    EXPECT_EQ(GpsRoute::DegreesMinutes(-33.99999999, 2), "3400.0000");  // minutes round up to 60
    // Checksum: XOR of everything between '$' and '*'.
    EXPECT_EQ(GpsRoute::Checksummed("GPRMC,,V,,,,,,,,,,N"), "$GPRMC,,V,,,,,,,,,,N*53\r\n");

    GpsRoute route(GpsRegion::NorthWest, 1773476100, 1, 3);
    const GpsRoute::Fix void0 = route.NextFix();
    EXPECT_FALSE(void0.valid);
    // The first fix is void (V) yet still carries the time and date fields.
    EXPECT_EQ(GpsRoute::Sentence(void0), "$GPRMC,081500.000,V,,,,,,,140326,,,N*43\r\n");
    const GpsRoute::Fix fix = route.NextFix();
    EXPECT_TRUE(fix.valid);
    const std::string text = GpsRoute::Sentence(fix);
    // One second after the start at Calgary's centre, driving north-east.
    EXPECT_EQ(text.rfind("$GPRMC,081501.000,A,5102.68", 0), 0u) << text;
    EXPECT_NE(text.find(",N,11404.30"), std::string::npos) << text;
    EXPECT_NE(text.find(",W,25.4,46.5,140326,,,A*"), std::string::npos) << text;
    EXPECT_TRUE(route.NextFix().valid);
    EXPECT_FALSE(route.NextFix().valid);  // every third second after the first has no fix
}

// Digits are drawn at scale 3 and read back as one number, so the leading 0 is lost in 123456789;
// redrawing overwrites the first six digits, and a blank plane of luma 16 must not read as a
// number.
TEST(SegmentFontTest, EveryDigitReadsBack) {
    YuvPicture picture(320, 144);
    const SegmentFont font(3);
    font.Draw(picture, 6, 6, "0123456789");
    EXPECT_EQ(font.Read(picture.y.data(), picture.width, 6, 6, 10), 123456789u);
    font.Draw(picture, 6, 6, "987654");
    EXPECT_EQ(font.Read(picture.y.data(), picture.width, 6, 6, 6), 987654u);
    std::fill(picture.y.begin(), picture.y.end(), uint8_t{16});
    EXPECT_FALSE(font.Read(picture.y.data(), picture.width, 6, 6, 1));
}

}  // namespace
}  // namespace mkcard
