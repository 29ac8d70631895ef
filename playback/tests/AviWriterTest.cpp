/*
 * Tests AviWriter and AviHeader by writing files and reading their bytes back as little-endian
 * fields, and by handing a finished file to FFmpeg through AviProbe. The cases cover the size
 * guard that keeps room for the index, and a refused chunk that still lets later, smaller ones in.
 * They also cover byte-exact chunk placement and padding across write-buffer sizes, a failed write
 * reported through Error and Complete, and the header's field offsets. The rest check the video
 * stream limit, chunk tag numbering, and a two-video, one-audio file that FFmpeg decodes. Each
 * writer is used as Create, then WriteChunk calls, then Complete with the stream description.
 */
#include "playback/convert/AviWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "AviProbe.h"
#include "common/testing/TempFolder.h"
#include "common/tests/FileSizeLimit.h"
#include "playback/convert/CXvidEncore.h"
#include "playback/convert/MosaicPicture.h"

namespace tv {
namespace {

using test::Le32;
using test::ReadAll;

// Reads the four bytes at at as a chunk or list tag.
std::string Tag(const std::vector<uint8_t>& data, size_t at) {
    return std::string(reinterpret_cast<const char*>(data.data() + at), 4);
}

// A 25 fps, 64 × 48 xvid stream over seconds 1000 to 1004 with mono 8000 Hz 16-bit audio; frames
// and audioBytes are the totals the header will report.
AviFileInfo OneStream(uint32_t frames, uint64_t audioBytes) {
    AviFileInfo info;
    info.frameRate = 25.0;
    info.startSecond = 1000;
    info.endSecond = 1004;
    info.video.push_back({64, 48, MakeFourCC("xvid"), frames});
    info.audio = {1, 8000, 16, 2000, audioBytes};
    return info;
}

TEST(AviWriterTest, SizeGuardKeepsRoomForTheIndex) {
    struct Case {
        uint64_t file, data, entries;
        bool fits;
    };
    const uint64_t limit = AviWriter::kSizeLimit;
    // The cases put the boundary at file + data + 8 + 8 + 16 × (entries + 1). With no entries, a
    // 1000-byte chunk needs 32 bytes beyond its data; with ten entries, an empty chunk needs 16 ×
    // 12 = 192.
    for (const Case& c :
         {Case{2048, 1000, 0, true}, Case{limit - 1000 - 32, 1000, 0, true},
          Case{limit - 1000 - 31, 1000, 0, false}, Case{limit - uint64_t{16} * 12, 0, 10, true},
          Case{limit - uint64_t{16} * 12 + 1, 0, 10, false}, Case{limit, 0, 0, false}}) {
        EXPECT_EQ(AviWriter::Fits(c.file, c.data, c.entries, limit), c.fits)
            << c.file << " + " << c.data << " with " << c.entries << " entries";
    }
}

TEST(AviWriterTest, RefusedChunkIsDroppedAndWritingGoesOn) {
    TempFolder folder;
    const auto path = folder / "limit.avi";
    // An older, longer file at the path loses its tail.
    std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
    // Room for the header, three 1000-byte chunks and their index, not a fourth.
    const uint64_t limit = 2048 + 3 * 1008 + 16 * 5;
    AviWriter writer(limit);
    ASSERT_TRUE(writer.Create(path.string()));
    std::vector<uint8_t> payload(1000, 0x5a);
    std::vector<uint8_t> odd(7, 0x33);
    EXPECT_TRUE(writer.WriteChunk(AviHeader::VideoTag(0), payload.data(), 1000, 0x10));
    // The 7-byte chunk takes its 8-byte header, 7 bytes of data and one pad byte.
    EXPECT_TRUE(writer.WriteChunk(AviHeader::kAudioTag, odd.data(), 7, 0));
    EXPECT_TRUE(writer.WriteChunk(AviHeader::VideoTag(0), payload.data(), 1000, 0));
    // Traced: data starts at 2048, and the first chunk ends at 3056, the audio chunk at 3072 and
    // the second video chunk at 4080. This one would end at 5088, and with an index header and
    // four entries it would reach 5160, past the limit of 5152, so it is refused. The 432-byte
    // text chunk ends at 4520 and fits.
    EXPECT_FALSE(writer.WriteChunk(AviHeader::VideoTag(0), payload.data(), 1000, 0));
    EXPECT_TRUE(writer.WriteChunk(AviHeader::TextTag(1), payload.data(), 432, 0));
    // The refused chunk is counted but gets no index entry, so only two video chunks remain.
    EXPECT_EQ(writer.RefusedChunks(), 1u);
    EXPECT_EQ(writer.ChunkCount(AviHeader::VideoTag(0)), 2u);
    ASSERT_TRUE(writer.Complete(OneStream(2, 7)));

    std::vector<uint8_t> file = ReadAll(path);
    // The file ends up 4592 bytes long, far below the 100000 bytes written there before, so the
    // older tail must have been cut.
    EXPECT_LE(file.size(), limit + 1);
    // The RIFF size counts everything after its own 8-byte header.
    EXPECT_EQ(Le32(file, 4), file.size() - 8);
    // The index follows the frames and lists every chunk written, in order, at its offset.
    const size_t moviEnd = AviHeader::kMoviOffset + 8 + Le32(file, AviHeader::kMoviOffset + 4);
    ASSERT_EQ(Tag(file, moviEnd), "idx1");
    ASSERT_EQ(Le32(file, moviEnd + 4), 4u * 16);
    const char* tags[] = {"00dc", "01wb", "00dc", "02tx"};
    const uint32_t sizes[] = {1000, 7, 1000, 432};
    const uint32_t flags[] = {0x10, 0, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        const size_t entry = moviEnd + 8 + 16 * i;
        EXPECT_EQ(Tag(file, entry), tags[i]);
        EXPECT_EQ(Le32(file, entry + 4), flags[i]);
        // Index offsets count from the start of the file: the tag found there is the chunk's own.
        const uint32_t offset = Le32(file, entry + 8);
        EXPECT_EQ(Tag(file, offset), tags[i]);
        EXPECT_EQ(Le32(file, offset + 4), sizes[i]);
        EXPECT_EQ(Le32(file, entry + 12), sizes[i]);
        // Chunks start on even offsets: odd data is padded.
        EXPECT_EQ(offset % 2, 0u);
    }
    EXPECT_EQ(file.size(), moviEnd + 8 + size_t{4} * 16);
}

// Chunks around the buffer's size, written while earlier buffers are still being written,
// must land in order, at the offset the index gives, with their pad byte.
TEST(AviWriterTest, LongAndShortChunksInterleaveInOrder) {
    TempFolder folder;
    const auto path = folder / "mixed.avi";
    // Sizes straddle the write buffer, half of it and single bytes, both odd and even, so chunks
    // fill buffers, split across them and share them.
    const size_t buffer = AviWriter::kWriteBufferSize;
    const std::vector<size_t> sizes = {7, buffer / 2 + 1, buffer / 2, 12, buffer - 8, 3, buffer + 3,
                                       1, 40000,          buffer - 1, 5};
    AviWriter writer;
    ASSERT_TRUE(writer.Create(path.string()));
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t i = 0; i < sizes.size(); ++i) {
        payloads.emplace_back(sizes[i], static_cast<uint8_t>(0x41 + i));
        ASSERT_TRUE(writer.WriteChunk(AviHeader::VideoTag(0), payloads[i].data(),
                                      static_cast<uint32_t>(sizes[i]), 0));
    }
    ASSERT_TRUE(writer.Complete(OneStream(static_cast<uint32_t>(sizes.size()), 0)));

    std::vector<uint8_t> file = ReadAll(path);
    ASSERT_EQ(file.size(), writer.FileLength());
    const size_t moviEnd = AviHeader::kMoviOffset + 8 + Le32(file, AviHeader::kMoviOffset + 4);
    ASSERT_EQ(Tag(file, moviEnd), "idx1");
    // The first chunk follows the movi list header (8 bytes) and the movi tag (4 bytes).
    size_t expected = AviHeader::kMoviOffset + 12;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const uint32_t offset = Le32(file, moviEnd + 8 + 16 * i + 8);
        ASSERT_EQ(offset, expected) << "chunk " << i;
        ASSERT_EQ(Le32(file, offset + 4), sizes[i]);
        EXPECT_TRUE(std::equal(payloads[i].begin(), payloads[i].end(), file.begin() + offset + 8))
            << "chunk " << i;
        // Each chunk takes an 8-byte header, its data and one pad byte when the size is odd, so 7
        // bytes take 16.
        expected += 8 + sizes[i] + (sizes[i] & 1);
        if ((sizes[i] & 1) != 0) {
            EXPECT_EQ(file[offset + 8 + sizes[i]], 0) << "pad of chunk " << i;
        }
    }
    EXPECT_EQ(expected, moviEnd);
}

// A write that fails on the writing thread is reported to the caller, not lost.
TEST(AviWriterTest, FailedWriteIsReported) {
    TempFolder folder;
    bool refused = false;
    {
        // A file size limit of 3 MiB for the process, so that a write past it fails with EFBIG.
        const test::FileSizeLimit limit(3 << 20);
        ASSERT_TRUE(limit.Set());
        AviWriter writer;
        if (writer.Create((folder / "full.avi").string())) {
            const std::vector<uint8_t> payload(100000, 0x5a);
            // Writes go on until one is refused; all 100 chunks of 100000 bytes would make 10 MB.
            for (int i = 0; i < 100 && !refused; ++i) {
                refused = !writer.WriteChunk(AviHeader::VideoTag(0), payload.data(),
                                             static_cast<uint32_t>(payload.size()), 0);
            }
            EXPECT_EQ(writer.Error(), EFBIG);
            EXPECT_FALSE(writer.Complete(OneStream(100, 0)));
        }
    }
    // If Create fails under the limit, nothing is written, refused stays false and this check
    // fails.
    EXPECT_TRUE(refused) << "10 MB written into 3 MiB";
    // Nothing half-written is left, under the name or beside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(AviWriterTest, HeaderLaysOutStreamsWhereReadersLookForThem) {
    AviFileInfo info = OneStream(100, 64000);
    AviHeader::Bytes header{};
    // Build takes the end of the frame data and the file length: 500000 and 501608 here, leaving
    // 1608 bytes for an 8-byte idx1 header and 100 entries of 16.
    ASSERT_TRUE(AviHeader::Build(info, 500000, 501608, true, &header));
    std::vector<uint8_t> h(header.begin(), header.end());
    EXPECT_EQ(Tag(h, 0), "RIFF");
    // 501608 minus the 8-byte RIFF header.
    EXPECT_EQ(Le32(h, 4), 501600u);
    EXPECT_EQ(Tag(h, 12), "LIST");
    // The header list reaches up to the frame list, which follows it directly.
    EXPECT_EQ(12 + 8 + Le32(h, 16), AviHeader::kMoviOffset);
    EXPECT_EQ(Tag(h, AviHeader::kMoviOffset), "LIST");
    // The frame list covers the 4-byte movi tag and the data from 2048 up to 500000.
    EXPECT_EQ(Le32(h, AviHeader::kMoviOffset + 4), 500000u - 2048 + 4);
    EXPECT_EQ(Tag(h, AviHeader::kMoviOffset + 8), "movi");
    // avih: 40000 us a frame, interleaved with index, frames, two streams, size, then the
    // frame rate and the seconds of the range.
    EXPECT_EQ(Le32(h, 32), 40000u);
    EXPECT_EQ(Le32(h, 44), 0x110u);
    EXPECT_EQ(Le32(h, 48), 100u);
    EXPECT_EQ(Le32(h, 56), 2u);
    EXPECT_EQ(Le32(h, 64), 64u);
    EXPECT_EQ(Le32(h, 72), 0u);
    EXPECT_EQ(Le32(h, 76), 25u);
    EXPECT_EQ(Le32(h, 80), 1000u);
    EXPECT_EQ(Le32(h, 84), 1004u);
    // The audio stream header sits where the recording reader takes the first stream's.
    const size_t hdrl = 12;
    EXPECT_EQ(Tag(h, hdrl + 212), "strh");
    EXPECT_EQ(Tag(h, hdrl + 220), "auds");
    EXPECT_EQ(Le32(h, hdrl + 228), AviHeader::kAudioFlags);
    EXPECT_EQ(Le32(h, hdrl + 232), 2000u);
    EXPECT_EQ(Tag(h, hdrl + 276), "strf");
    // Format tag 1 in the low 16 bits and one channel in the high 16.
    EXPECT_EQ(Le32(h, hdrl + 284), 1u | (1u << 16));
    EXPECT_EQ(Le32(h, hdrl + 288), 8000u);
    // Bytes per second: 8000 samples × 2 bytes, mono.
    EXPECT_EQ(Le32(h, hdrl + 292), 16000u);
}

TEST(AviWriterTest, MoreVideoStreamsThanRoomIsRefused) {
    AviFileInfo info = OneStream(1, 0);
    // One video stream more than the header has room for.
    info.video.resize(AviHeader::kMaxVideoStreams + 1, info.video[0]);
    AviHeader::Bytes header{};
    EXPECT_FALSE(AviHeader::Build(info, 4096, 4096, true, &header));
    info.video.resize(AviHeader::kMaxVideoStreams);
    EXPECT_TRUE(AviHeader::Build(info, 4096, 4096, true, &header));
    // With the audio stream numbered 01, video streams after the first take one past their index,
    // so index 9 becomes stream 10.
    EXPECT_EQ(AviHeader::VideoTag(9), MakeFourCC("10dc"));
    // Text chunks belong to no stream: the number after the last one.
    EXPECT_EQ(AviHeader::TextTag(1), MakeFourCC("02tx"));
    EXPECT_EQ(AviHeader::TextTag(8), MakeFourCC("09tx"));
    EXPECT_EQ(AviHeader::TextTag(10), MakeFourCC("0;tx"));
}

// Encoded pictures and PCM through the writer open in FFmpeg with the streams the header names:
// a video stream, the audio track, and a second video stream after it.
TEST(AviWriterTest, WrittenFileDecodesInFfmpeg) {
    TempFolder folder;
    const std::string path = (folder / "two.avi").string();
    MosaicPicture picture;
    // A one-cell mosaic at the encoder's 176 × 144 size.
    ASSERT_TRUE(picture.Create(MosaicGrid::For(1), 176, 144));
    // Chroma stays flat at 90 and 160; luma is a horizontal ramp shifted by 3 each frame, so
    // consecutive pictures differ.
    std::vector<uint8_t> y(size_t{176} * 144), u(size_t{88} * 72, 90), v(size_t{88} * 72, 160);
    CXvidEncore encoder;
    ASSERT_TRUE(encoder.Create(176, 144));
    std::vector<uint8_t> out(CXvidEncore::MaxFrameBytes(176, 144));
    AviWriter writer;
    ASSERT_TRUE(writer.Create(path));
    std::vector<int16_t> pcm(320);
    const int frames = 30;
    for (int i = 0; i < frames; ++i) {
        for (size_t p = 0; p < y.size(); ++p) {
            y[p] = static_cast<uint8_t>(p % 176 + static_cast<size_t>(i) * 3);
        }
        picture.Place(0, 176, 144, y.data(), u.data(), v.data());
        bool key = false;
        const uint32_t bytes = static_cast<uint32_t>(
            encoder.Encode(picture.Data(), out.data(), out.size(), &key).value_or(0));
        ASSERT_GT(bytes, 0u);
        // Only the first picture comes out as a key frame, and 0x10 marks it in the index.
        EXPECT_EQ(key, i == 0);
        ASSERT_TRUE(writer.WriteChunk(AviHeader::VideoTag(0), out.data(), bytes, key ? 0x10 : 0));
        // 640 bytes are 320 silent 16-bit samples, 40 ms at 8000 Hz, which is one frame period at
        // 25 fps.
        ASSERT_TRUE(writer.WriteChunk(AviHeader::kAudioTag, pcm.data(), 640, 0));
        // The text chunk belongs to no stream; the probe below must still find exactly three
        // streams.
        ASSERT_TRUE(writer.WriteChunk(AviHeader::TextTag(2), "text end", 8, 0));
        // The same pictures are written again as the second video stream, which comes after the
        // audio stream.
        ASSERT_TRUE(writer.WriteChunk(AviHeader::VideoTag(1), out.data(), bytes, key ? 0x10 : 0));
    }
    AviFileInfo info = OneStream(frames, uint64_t{frames} * 640);
    info.video[0].width = 176;
    info.video[0].height = 144;
    // The second video entry copies the first one, size included.
    info.video.push_back(info.video[0]);
    ASSERT_TRUE(writer.Complete(info));

    test::AviProbe probe = test::AviProbe::Of(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.StreamCount(), 3);
    EXPECT_EQ(probe.Stream(0, "codec_name"), "mpeg4");
    EXPECT_EQ(probe.Stream(0, "nb_read_frames"), std::to_string(frames));
    EXPECT_EQ(probe.Stream(0, "avg_frame_rate"), "25/1");
    EXPECT_EQ(probe.Stream(1, "codec_name"), "pcm_s16le");
    EXPECT_EQ(probe.Stream(1, "sample_rate"), "8000");
    EXPECT_EQ(probe.Stream(2, "codec_name"), "mpeg4");
    EXPECT_EQ(probe.Stream(2, "nb_read_frames"), std::to_string(frames));
    // 30 frames at 25 fps make 1.2 s.
    EXPECT_NEAR(std::stod(probe.Stream(0, "duration")), 1.2, 1e-6);
    test::DecodeCheck decode = test::DecodeCheck::Of(path);
    EXPECT_EQ(decode.exitCode, 0);
    EXPECT_EQ(decode.errors, "");
    // 30 frames × 640 bytes = 19200 bytes of PCM.
    EXPECT_EQ(test::DecodedAudioBytes(path), frames * 640u);
}

}  // namespace
}  // namespace tv
