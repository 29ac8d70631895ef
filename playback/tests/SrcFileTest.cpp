// The sequential reader over recordings written by the card writer, through the real plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CardRecording.h"
#include "playback/convert/CSrcFile.h"
#include "playback/decode/CVDEC.h"
#include "playback/decode/GpsTextRecord.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {
namespace {

// File name of the plug-in each reader is opened with.
constexpr const char* kPlugin = "libavfile_brio.so";
// 40000 µs a frame, 25 frames a second, matching FramesPerSecond.
constexpr uint64_t kFramePeriodUs = 40000;

// One frame callback, copied so the test keeps it after the call returns.
struct Delivered {
    int type;
    std::vector<uint8_t> data;
    uint64_t time;
};

void Collect(int32_t type, const char* data, int32_t length, uint32_t low, uint32_t high,
             void* user) {
    auto* out = static_cast<std::vector<Delivered>*>(user);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    // Time rebuilt from its high and low 32-bit halves.
    out->push_back(
        {type, std::vector<uint8_t>(bytes, bytes + length), (uint64_t{high} << 32) | low});
}

// Chunks whose 4-byte id matches, in manifest order.
std::vector<const mkcard::ChunkRecord*> Chunks(const mkcard::RecordingManifest& manifest,
                                               const char* id) {
    std::vector<const mkcard::ChunkRecord*> out;
    for (const auto& chunk : manifest.chunks) {
        if (std::memcmp(chunk.id.data(), id, 4) == 0) {
            out.push_back(&chunk);
        }
    }
    return out;
}

class SrcFileTest : public ::testing::Test {
  protected:
    // One manager and one four-record GPS recording are shared by every test in the suite.
    static void SetUpTestSuite() {
        manager_ = std::make_unique<CAVFileMgr>();
        manager_->LoadAll(TARNVIEW_DIST_DIR "/");
        recording_ = std::make_unique<CardRecording>(CardRecording::GpsPlan(4));
    }
    // Freed in the reverse order of creation.
    static void TearDownTestSuite() {
        recording_.reset();
        manager_.reset();
    }

    // Opens the recording; fails the test when the plug-in refuses it.
    void Open(CSrcFile& reader, bool decode) {
        FileRecord record = recording_->Record();
        // A failed ASSERT here returns only from this helper; the calling test goes on.
        ASSERT_EQ(reader.Open(*manager_, kPlugin, &record, 0, decode, nullptr, 0), 0);
    }

    static std::unique_ptr<CAVFileMgr> manager_;
    static std::unique_ptr<CardRecording> recording_;
};
// Definitions of the suite's shared statics.
std::unique_ptr<CAVFileMgr> SrcFileTest::manager_;
std::unique_ptr<CardRecording> SrcFileTest::recording_;

TEST_F(SrcFileTest, RawReadingKeepsEveryVideoFrameAndDeliversTextRecordsInOrder) {
    // Exactly one plug-in is found in the distribution folder.
    ASSERT_EQ(manager_->Count(), 1u) << "the plug-in beside the library";
    const auto& manifest = recording_->Manifest();
    const auto video = Chunks(manifest, "00dc");
    ASSERT_EQ(video.size(), manifest.videoFrames);
    ASSERT_GT(manifest.infoChunks, 0u);

    CSrcFile reader;
    Open(reader, false);
    std::vector<Delivered> delivered;
    reader.SetFrameCallback(&delivered, &Collect);
    EXPECT_EQ(reader.FramesPerSecond(), 25);
    const uint64_t start = reader.Info().startUs;  // a packed field: copied, not bound
    EXPECT_EQ(reader.FirstFrameTime(), start);

    // The open read the first frame; every read after it one more, in file order.
    std::vector<uint8_t> frame(CSrcFile::kMaxFrameBytes);
    size_t index = 0;
    while (!reader.Ended()) {
        ASSERT_LT(index, video.size());
        uint32_t length = 0;
        bool key = false;
        // Copies the frame read last, with its length and key flag.
        ASSERT_TRUE(reader.TakeLastFrame(frame.data(), frame.size(), &length, &key));
        ASSERT_EQ(length, video[index]->payload.size()) << "frame " << index;
        EXPECT_EQ(std::memcmp(frame.data(), video[index]->payload.data(), length), 0);
        EXPECT_EQ(key, video[index]->key) << "frame " << index;
        EXPECT_EQ(reader.LastKeyFrame(), key);
        // Frame i is timed at first + i × 40000.
        EXPECT_EQ(reader.LastVideoTime(), reader.FirstFrameTime() + index * kFramePeriodUs);
        ++index;
        // Read comes after the checks, so the frame read by Open is checked first.
        reader.Read();
    }
    EXPECT_EQ(index, video.size());

    // Text records of every information chunk with the time of the video frame before it.
    size_t records = 0;
    size_t audio = 0;
    uint64_t lastTime = 0;
    for (const Delivered& d : delivered) {
        if (d.type == AVFILE_FRAME_AUDIO) {
            ++audio;
            continue;
        }
        ASSERT_EQ(d.type, AVFILE_FRAME_INFO);
        // In raw mode each information frame arrives as a GpsTextRecord of kSize bytes, with "text
        // end" at offset 416.
        ASSERT_EQ(d.data.size(), GpsTextRecord::kSize);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data.data()) + 416, 8), "text end");
        const std::string sentence(reinterpret_cast<const char*>(d.data.data()), 7);
        EXPECT_EQ(sentence, "$GPRMC,");
        // Record n comes at first + n × 25 × 40000, n seconds in, that is one information chunk
        // every 25 frames.
        EXPECT_EQ(d.time, reader.FirstFrameTime() + records * 25 * kFramePeriodUs);
        EXPECT_GE(d.time, lastTime);
        lastTime = d.time;
        ++records;
    }
    EXPECT_EQ(records, manifest.infoChunks);
    // Every audio chunk is delivered too: as many as audioChunks[1].
    EXPECT_EQ(audio, manifest.audioChunks[1]);
}

TEST_F(SrcFileTest, DecodeModeDecodesAndPassesInformationFramesRaw) {
    CSrcFile reader;
    Open(reader, true);
    std::vector<Delivered> delivered;
    reader.SetFrameCallback(&delivered, &Collect);
    ASSERT_NE(reader.Decoder(), nullptr);
    int width = 0;
    int height = 0;
    reader.Decoder()->GetPictureSize(&width, &height);
    // The first key frame decodes to 176 × 144.
    EXPECT_EQ(width, 176) << "the open decodes the first key frame";
    EXPECT_EQ(height, 144);
    // Decode mode keeps no raw frame to take, even with null arguments.
    EXPECT_FALSE(reader.TakeLastFrame(nullptr, 0, nullptr, nullptr));
    // Starts at 1 for the picture Open decoded; each Read adds the pictures it decoded.
    int pictures = 1;
    while (!reader.Ended()) {
        pictures += reader.Read();
    }
    EXPECT_EQ(pictures, static_cast<int>(recording_->Manifest().videoFrames));
    size_t info = 0;
    for (const Delivered& d : delivered) {
        if (d.type == AVFILE_FRAME_INFO) {
            ++info;
            uint16_t flags = 0;
            ASSERT_GE(d.data.size(), sizeof(flags));
            std::memcpy(&flags, d.data.data(), sizeof(flags));
            // The first two bytes carry both the GPS and acceleration flags, which the test
            // expects to total 3.
            EXPECT_EQ(flags & (INFOFRAME_HAS_GPS | INFOFRAME_HAS_ACCEL), 3) << "InfoFrame payload";
            // Not turned into a text record.
            EXPECT_NE(d.data.size(), GpsTextRecord::kSize);
        }
    }
    EXPECT_EQ(info, recording_->Manifest().infoChunks);
}

TEST_F(SrcFileTest, StopTimes) {
    CSrcFile reader;
    Open(reader, false);
    const uint64_t first = reader.FirstFrameTime();

    // Exactly the file length: no stop, the whole file is read.
    reader.SetStop(static_cast<int32_t>(reader.Info().lengthMs));
    EXPECT_EQ(reader.StopTime(), 0u);
    while (!reader.Ended()) {
        reader.Read();
    }
    // The last frame read is at first + (videoFrames - 1) × 40000.
    EXPECT_EQ(reader.LastVideoTime(),
              first + (recording_->Manifest().videoFrames - 1) * kFramePeriodUs);

    // Anything else stops at the first frame half a second after it; seeking reads again.
    reader.SetStop(1000);
    // 1000 ms gives first + 1500000, half a second later.
    EXPECT_EQ(reader.StopTime(), first + 1500000);
    // Seeking back to 0 reopens an ended file for reading.
    reader.Seek(0);
    EXPECT_FALSE(reader.Ended()) << "a seek reads an ended file again";
    while (!reader.Ended()) {
        reader.Read();
    }
    // 1500000 / 40000 = 37.5, so frame 38 at 1520000 is the first at or past the stop.
    EXPECT_EQ(reader.LastVideoTime(), first + 38 * kFramePeriodUs) << "first frame at 1.5 s";
}

TEST_F(SrcFileTest, SeeksLandOnTheKeyFrameOrWithin200Ms) {
    CSrcFile reader;
    Open(reader, false);
    const uint64_t first = reader.FirstFrameTime();

    // Key frames every second: a seek in milliseconds lands on the one at or before.
    reader.Seek(2300);
    // 2300 ms lands on the key frame at 2 s.
    EXPECT_EQ(reader.LastVideoTime(), first + 2000000);
    EXPECT_TRUE(reader.LastKeyFrame());

    // 1190000 lands on frame 29 at 1160000, 1210000 on frame 30 at 1200000, 2960000 exactly on
    // frame 74.
    for (const uint64_t offset : {uint64_t{0}, uint64_t{1000000}, uint64_t{1190000},
                                  uint64_t{1210000}, uint64_t{2960000}}) {
        const uint64_t target = first + offset;
        reader.SeekTime(target);
        ASSERT_FALSE(reader.Ended());
        EXPECT_LE(reader.LastVideoTime(), target) << offset;
        // The frame landed on lies in (target - 200000, target].
        EXPECT_GT(reader.LastVideoTime() + 200000, target) << offset;
    }
}

TEST_F(SrcFileTest, OpenFailuresLeaveTheReaderClosed) {
    CSrcFile reader;
    FileRecord missing{};
    // A path in a directory that does not exist.
    std::strcpy(missing.path, "/nonexistent/0_20260101-000000_1025h.avi");
    EXPECT_NE(reader.Open(*manager_, kPlugin, &missing, 0, false, nullptr, 0), 0);
    EXPECT_FALSE(reader.IsOpen());
    FileRecord record = recording_->Record();
    // An unknown plug-in name returns exactly 1.
    EXPECT_EQ(reader.Open(*manager_, "libavfile_none.so", &record, 0, false, nullptr, 0), 1);
    EXPECT_FALSE(reader.IsOpen());
    // A closed reader reads nothing and counts as ended.
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_TRUE(reader.Ended());
}

// Frames the real plug-in cannot produce, from the scripted one.
TEST(SrcFileScriptedTest, OversizedVideoAndTruncatedInformationFrames) {
    TempFolder folder;
    // Laid out as plugin/avfile_scripted/ under the folder handed to LoadAll.
    const auto where = folder.Path() / "plugin/avfile_scripted/libavfile_scripted.so";
    std::filesystem::create_directories(where.parent_path());
    std::filesystem::copy_file(TEST_PLUGIN_SCRIPTED, where);
    CAVFileMgr manager;
    manager.LoadAll(folder.Path().string() + "/");
    ASSERT_EQ(manager.Count(), 1u);

    CSrcFile reader;
    FileRecord record{};
    std::strcpy(record.path, "any");
    // No plug-in name is given; the manager holds only the scripted one.
    ASSERT_EQ(reader.Open(manager, nullptr, &record, 0, false, nullptr, 0), 0);
    std::vector<Delivered> delivered;
    reader.SetFrameCallback(&delivered, &Collect);
    // Open has read the first scripted frame, 100 bytes.
    EXPECT_EQ(reader.LastFrame().size(), 100u);

    // Twice the buffer: refused whole, an empty frame in its place, reading goes on.
    EXPECT_EQ(reader.Read(), 1);
    EXPECT_FALSE(reader.Ended());
    EXPECT_EQ(reader.LastFrame().size(), 0u);
    EXPECT_FALSE(reader.LastKeyFrame());
    // The empty frame keeps the time of the refused one.
    EXPECT_EQ(reader.LastVideoTime(), 1040000u);

    // Three bytes claiming GPS and samples: a record with nothing but "text end".
    EXPECT_EQ(reader.Read(), 1);
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(delivered[0].data.size(), GpsTextRecord::kSize);
    for (size_t i = 0; i < GpsTextRecord::kTextEndOffset; ++i) {
        ASSERT_EQ(delivered[0].data[i], 0) << i;
    }
    ASSERT_EQ(reader.LastFrame().size(), 200u);
    std::vector<uint8_t> small(199);
    uint32_t length = 0;
    bool key = false;
    // A 199-byte buffer is one short of the 200-byte frame; the frame stays, so byte 199 still
    // reads 0x33.
    EXPECT_FALSE(reader.TakeLastFrame(small.data(), small.size(), &length, &key))
        << "refused when it does not fit";
    EXPECT_EQ(reader.LastFrame()[199], 0x33);

    // The script is exhausted: the plug-in returns 1, Read gives 0 and the reader has ended.
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_TRUE(reader.Ended());
}

}  // namespace
}  // namespace tv
