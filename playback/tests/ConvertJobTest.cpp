// Conversion jobs through the real playback library and plug-in, on recordings from the card
// writer; every file written is checked with ffprobe and decoded with ffmpeg.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AviProbe.h"
#include "CardRecording.h"
#include "avplay.h"
#include "common/testing/TempFolder.h"
#include "common/tests/FileSizeLimit.h"
#include "mkcard/TestPattern.h"
#include "playback/convert/CSrcFile.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {
namespace {

using test::Le32;
using test::ReadAll;

constexpr const char* kPlugin = "libavfile_brio.so";

// The index of a converted file: chunks and non-empty chunks by tag, and the total frames of
// the main header.
struct IndexCount {
    // Number of index entries per four-character tag, such as "00dc" or "01wb", whether or not
    // their size is zero.
    std::map<std::string, int> chunks;
    // Number of index entries per tag whose size field is above zero; the copy test compares it
    // with chunks to show that no video frame was written empty.
    std::map<std::string, int> nonEmpty;
    // Sum of the index's size fields per tag; the stop test compares the "01wb" sum with the
    // decoded audio, since the output's sound is already 16-bit PCM.
    std::map<std::string, uint64_t> bytes;
    uint32_t headerFrames = 0;
    // True only when the index closes the file exactly and the RIFF size agrees with the file's
    // length. Counts can be filled while this stays false.
    bool ok = false;

    // Walks the file's index; it stops early, with zero counts and ok false, when the file is
    // under 2048 bytes or no "idx1" tag follows the movi list.
    static IndexCount Of(const std::string& path) {
        IndexCount count;
        std::vector<uint8_t> file = ReadAll(path);
        if (file.size() < 2048) {
            return count;
        }
        // The main header's frame total is the little-endian word at byte 48.
        count.headerFrames = Le32(file, 48);
        // The movi list's size is read at byte 2040, and the list ends 8 bytes past byte 2036 plus
        // that size. For a size of 1000, the end is 3044, the "idx1" tag is expected at 3044, its
        // size at 3048 and its entries from 3052.
        const size_t moviEnd = 2036 + 8 + Le32(file, 2040);
        if (moviEnd + 8 > file.size() || std::memcmp(file.data() + moviEnd, "idx1", 4) != 0) {
            return count;
        }
        // Each index entry is 16 bytes: the tag, then words up to the size at byte 12 of the
        // entry.
        const size_t entries = Le32(file, moviEnd + 4) / 16;
        // The second bound keeps every entry read wholly inside the file. Entry i ends at moviEnd
        // + 8 + 16 * i + 16, which is moviEnd + 24 + 16 * i.
        for (size_t i = 0; i < entries && moviEnd + 24 + 16 * i <= file.size(); ++i) {
            const size_t at = moviEnd + 8 + 16 * i;
            std::string tag(reinterpret_cast<const char*>(file.data() + at), 4);
            const uint32_t size = Le32(file, at + 12);
            ++count.chunks[tag];
            count.nonEmpty[tag] += size > 0 ? 1 : 0;
            count.bytes[tag] += size;
        }
        // A file with bytes after the index, a truncated index, or an index size that is not a
        // multiple of 16 fails this test.
        count.ok = file.size() == moviEnd + 8 + entries * 16 && Le32(file, 4) == file.size() - 8;
        return count;
    }
};

// Sums the sizes of the recording's chunks whose four-byte id equals id. The id must point to at
// least four characters. The sum is zero when no chunk matches.
uint64_t ManifestBytes(const mkcard::RecordingManifest& manifest, const char* id) {
    uint64_t bytes = 0;
    for (const auto& chunk : manifest.chunks) {
        if (std::memcmp(chunk.id.data(), id, 4) == 0) {
            bytes += chunk.size;
        }
    }
    return bytes;
}

// Progress as the worker reports it.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    int lastMs = -1;
    int reports = 0;
    bool finished = false;

    // Runs on whatever thread the library reports from; every field is changed under the mutex.
    // lastMs is overwritten by each report. State 1 sets finished, and nothing clears it
    // afterwards.
    static void Callback(int32_t state, int32_t ms, void* user) {
        auto* self = static_cast<Progress*>(user);
        std::lock_guard lock(self->mutex);
        self->lastMs = ms;
        ++self->reports;
        self->finished = self->finished || state == 1;
        self->changed.notify_all();
    }
    // False if no finishing report comes within 120 seconds.
    bool WaitFinished() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(120), [this] { return finished; });
    }
    // Returns once the reported time has reached ms, or once the job has finished. It gives up
    // with false after 120 seconds.
    bool WaitPast(int ms) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(120),
                                [&] { return finished || lastMs >= ms; });
    }
};

class ConvertJobTest : public ::testing::Test {
  protected:
    // The library is set up once for all tests of the suite and taken down after the last one.
    static void SetUpTestSuite() { AVPLAY_Initialize(); }
    static void TearDownTestSuite() { AVPLAY_UnInitialize(); }

    // A GPS recording of the given length on the given channel. Its start time is moved by
    // offsetSeconds, which is how the tests stagger channels against one another.
    static mkcard::RecordingPlan Plan(int channel, int offsetSeconds, int seconds) {
        mkcard::RecordingPlan plan = CardRecording::GpsPlan(seconds);
        plan.channel = channel;
        plan.startTime += offsetSeconds;
        return plan;
    }

    // Opens a job over the recordings; the open's result.
    int Open(const std::vector<const CardRecording*>& recordings, bool mosaic, AVPLAY_CONVERT* job,
             std::vector<int32_t>* widths = nullptr, std::vector<int32_t>* heights = nullptr) {
        // records and channels are parallel arrays, one entry per recording in the given order.
        std::vector<FileRecord> records;
        std::vector<int32_t> channels;
        for (const CardRecording* r : recordings) {
            records.push_back(r->Record());
            channels.push_back(r->Plan().channel);
        }
        // Filled with -1 so the tests can see what the open wrote. In copy mode the first test
        // expects 0, and in mosaic mode each channel's picture size.
        std::vector<int32_t> w(records.size(), -1), h(records.size(), -1);
        int result = AVPLAY_OpenConvert(kPlugin, records.data(), channels.data(),
                                        static_cast<int32_t>(records.size()), mosaic ? 1 : 0, 0,
                                        nullptr, 0, w.data(), h.data(), job);
        // The sizes are handed back only to callers that asked for them.
        if (widths != nullptr) {
            *widths = w;
        }
        if (heights != nullptr) {
            *heights = h;
        }
        return result;
    }

    // Converts startMs..endMs to name and waits for the end; the file's path.
    std::string Convert(AVPLAY_CONVERT job, int startMs, int endMs, const std::string& name,
                        Progress* progress) {
        // Outputs go into the test's temporary folder.
        std::string path = (folder_ / name).string();
        // The callback is set before the start so that no report from the worker is missed.
        AVPLAY_SetConvertCallBack(job, progress, &Progress::Callback);
        // EXPECT rather than ASSERT, so the path is still returned and the test's checks run even
        // when a step fails.
        EXPECT_EQ(AVPLAY_StartConvert(job, startMs, endMs, path.c_str(), 300000), 0);
        EXPECT_TRUE(progress->WaitFinished());
        // The job is closed only after the finishing report, so each Convert uses up its job.
        EXPECT_EQ(AVPLAY_CloseConvert(job), 0);
        return path;
    }

    // Decodes the file with ffmpeg. A clean decode means exit code 0 and no error text.
    static void ExpectDecodes(const std::string& path) {
        test::DecodeCheck decode = test::DecodeCheck::Of(path);
        EXPECT_EQ(decode.exitCode, 0) << path;
        EXPECT_EQ(decode.errors, "") << path;
    }

    // The folder is new for each test, so file names can repeat across tests.
    TempFolder folder_;
};

// Reads the GPS text records of a file through the plug-in, as the separation does.
std::vector<std::vector<uint8_t>> TextRecords(const std::string& path) {
    // The plug-ins are loaded from the distribution folder, as the player does.
    CAVFileMgr manager;
    manager.LoadAll(TARNVIEW_DIST_DIR "/");
    // Zero-initialised, so the path copied in without its terminator still ends in a zero byte.
    FileRecord record{};
    std::memcpy(record.path, path.c_str(), path.size());
    CSrcFile reader;
    std::vector<std::vector<uint8_t>> records;
    // An open failure gives an empty list, which the caller's size checks then catch.
    if (reader.Open(manager, kPlugin, &record, 0, false, nullptr, 0) != 0) {
        return records;
    }
    reader.SetFrameCallback(&records, [](int32_t type, const char* data, int32_t length, uint32_t,
                                         uint32_t, void* user) {
        // Only information frames are kept; the text records arrive as those frames.
        if (type == AVFILE_FRAME_INFO) {
            static_cast<std::vector<std::vector<uint8_t>>*>(user)->emplace_back(data,
                                                                                data + length);
        }
    });
    // Reads from the start until the reader reports its end, collecting records in file order.
    reader.Seek(0);
    while (!reader.Ended()) {
        reader.Read();
    }
    return records;
}

TEST_F(ConvertJobTest, CopyOfOneChannelKeepsEveryFrameSoundAndGpsRecord) {
    CardRecording recording(Plan(0, 0, 4));
    AVPLAY_CONVERT job = nullptr;
    std::vector<int32_t> widths, heights;
    ASSERT_EQ(Open({&recording}, false, &job, &widths, &heights), 0);
    // In copy mode the open reports 0 for the picture size.
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(heights[0], 0);
    Progress progress;
    const std::string path = Convert(job, 0, 4000, "copy.avi", &progress);
    // The last report is one 40 ms frame before 4 s: at 25 fps, 100 frames run from 0 to 3960 ms.
    EXPECT_EQ(progress.lastMs, 3960);

    const auto& manifest = recording.Manifest();
    test::AviProbe probe = test::AviProbe::Of(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.StreamCount(), 2);
    EXPECT_EQ(probe.Stream(0, "codec_name"), "h264");
    EXPECT_EQ(probe.Stream(0, "nb_read_frames"), std::to_string(manifest.videoFrames));
    EXPECT_EQ(probe.Stream(0, "avg_frame_rate"), "25/1");
    EXPECT_EQ(probe.Stream(0, "width"), "176");
    EXPECT_DOUBLE_EQ(std::stod(probe.Stream(0, "duration")), 4.0);
    EXPECT_EQ(probe.Stream(1, "codec_name"), "pcm_s16le");
    EXPECT_EQ(probe.Stream(1, "sample_rate"), "8000");
    ExpectDecodes(path);
    // Mu-law: every byte of the recording's first audio channel is one 16-bit sample.
    EXPECT_EQ(test::DecodedAudioBytes(path), 2 * ManifestBytes(manifest, "01wb"));

    IndexCount index = IndexCount::Of(path);
    EXPECT_TRUE(index.ok);
    EXPECT_EQ(index.headerFrames, manifest.videoFrames);
    EXPECT_EQ(index.chunks["02tx"], static_cast<int>(manifest.infoChunks));
    // The headers give the picture size of the copied frames (main header, stream format).
    std::vector<uint8_t> file = ReadAll(path);
    EXPECT_EQ(Le32(file, 64), 176u);
    EXPECT_EQ(Le32(file, 68), 144u);
    EXPECT_EQ(Le32(file, 176), 176u);
    EXPECT_EQ(Le32(file, 180), 144u);

    // Read back through the plug-in, the file yields the same GPS text records as the
    // recording it came from.
    std::vector<std::vector<uint8_t>> source = TextRecords(recording.Path().string());
    std::vector<std::vector<uint8_t>> converted = TextRecords(path);
    ASSERT_EQ(source.size(), manifest.infoChunks);
    ASSERT_EQ(converted.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        // Each record is 432 bytes. The string compare of the first 256 bytes gives a readable
        // message before the full compare.
        ASSERT_EQ(converted[i].size(), 432u);
        EXPECT_EQ(std::string(converted[i].begin(), converted[i].begin() + 256),
                  std::string(source[i].begin(), source[i].begin() + 256))
            << "record " << i;
        EXPECT_EQ(converted[i], source[i]) << "record " << i;
    }
    EXPECT_EQ(std::string(converted[0].begin(), converted[0].begin() + 6), "$GPRMC");
}

// The period runs from the first channel's start to the last one's end: 0 to 5 s.
TEST_F(ConvertJobTest, MosaicOfFourChannelsIsOneMpeg4StreamOfTheFullPeriod) {
    std::vector<std::unique_ptr<CardRecording>> recordings;
    std::vector<const CardRecording*> list;
    for (int k = 0; k < 4; ++k) {
        // Channel 0 starts at 0 s and channels 1 to 3 start at 1 s, each running 4 s.
        recordings.push_back(std::make_unique<CardRecording>(Plan(k, k == 0 ? 0 : 1, 4)));
        list.push_back(recordings.back().get());
    }
    AVPLAY_CONVERT job = nullptr;
    std::vector<int32_t> widths, heights;
    ASSERT_EQ(Open(list, true, &job, &widths, &heights), 0);
    // In mosaic mode the open reports each channel's own 176x144 size.
    EXPECT_EQ(widths, std::vector<int32_t>(4, 176));
    EXPECT_EQ(heights, std::vector<int32_t>(4, 144));
    Progress progress;
    const std::string path = Convert(job, 0, 5000, "mosaic.avi", &progress);
    // The last frame of the 5 s period is at 4960 ms.
    EXPECT_EQ(progress.lastMs, 4960);

    test::AviProbe probe = test::AviProbe::Of(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.StreamCount(), 2);
    EXPECT_EQ(probe.Stream(0, "codec_name"), "mpeg4");
    // Four 176x144 channels are laid out two by two in a 352x288 picture.
    EXPECT_EQ(probe.Stream(0, "width"), "352");
    EXPECT_EQ(probe.Stream(0, "height"), "288");
    // 125 frames is 5 s at 25 fps.
    EXPECT_EQ(probe.Stream(0, "nb_read_frames"), "125");
    EXPECT_EQ(probe.Stream(0, "avg_frame_rate"), "25/1");
    EXPECT_DOUBLE_EQ(std::stod(probe.Stream(0, "duration")), 5.0);
    ExpectDecodes(path);
    // The sound is the first channel's, doubled from mu-law bytes to 16-bit samples.
    EXPECT_EQ(test::DecodedAudioBytes(path), 2 * ManifestBytes(list[0]->Manifest(), "01wb"));
    IndexCount index = IndexCount::Of(path);
    EXPECT_TRUE(index.ok);
    EXPECT_EQ(index.headerFrames, 125u);
    // Information frames as the plug-in gave them.
    EXPECT_EQ(index.chunks["02tx"], static_cast<int>(list[0]->Manifest().infoChunks));
}

TEST_F(ConvertJobTest, CopyOfSeveralChannelsGivesEachItsOwnDecodableStream) {
    // Channel 1 starts a second after channel 0, channel 2 two seconds after: a 6 s period.
    CardRecording first(Plan(0, 0, 4));
    CardRecording second(Plan(1, 1, 4));
    CardRecording third(Plan(2, 2, 4));
    AVPLAY_CONVERT job = nullptr;
    // No size vectors are passed, so the sizes the open reports are not checked here.
    ASSERT_EQ(Open({&first, &second, &third}, false, &job), 0);
    Progress progress;
    const std::string path = Convert(job, 0, 6000, "three.avi", &progress);
    EXPECT_EQ(progress.lastMs, 5960);

    test::AviProbe probe = test::AviProbe::Of(path);
    ASSERT_TRUE(probe.ok);
    // Three video streams and one audio stream. Audio is stream 1, so the videos are streams 0, 2
    // and 3.
    ASSERT_EQ(probe.StreamCount(), 4);
    EXPECT_EQ(probe.Stream(1, "codec_type"), "audio");
    IndexCount index = IndexCount::Of(path);
    EXPECT_TRUE(index.ok);
    // Every channel keeps all of its frames; a stream has no chunks before its channel begins
    // (its header's start keeps it in step) nor after it ends.
    EXPECT_EQ(index.headerFrames, 150u);
    // The video tags carry the numbers of the streams listed below them.
    const char* tags[] = {"00dc", "02dc", "03dc"};
    const int streams[] = {0, 2, 3};
    std::vector<uint8_t> file = ReadAll(path);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(probe.Stream(streams[i], "codec_name"), "h264") << tags[i];
        EXPECT_EQ(probe.Stream(streams[i], "nb_frames"), "100") << tags[i];
        EXPECT_EQ(probe.Stream(streams[i], "nb_read_frames"), "100") << tags[i];
        EXPECT_EQ(probe.Stream(streams[i], "avg_frame_rate"), "25/1") << tags[i];
        EXPECT_EQ(index.chunks[tags[i]], 100) << tags[i];
        EXPECT_EQ(index.nonEmpty[tags[i]], 100) << tags[i];
    }
    test::DecodeCheck decode = test::DecodeCheck::Of(path);
    EXPECT_EQ(decode.exitCode, 0);
    EXPECT_EQ(decode.errors, "");
    test::DecodeCheck all;
    // "-map 0" makes ffmpeg decode every stream of the file, not only the ones it picks by
    // default.
    all.errors = test::RunCommand(
        "ffmpeg -nostdin -v error -i '" + path + "' -map 0 -f null - 2>&1", &all.exitCode);
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.errors, "");
}

// Every picture of the output shows the frame of each channel that was recorded at its moment
// of the period, read from the counters the card writer burns into the pictures: channels
// begin and end at their own times, never a frame early or late.
TEST_F(ConvertJobTest, ChannelsStayInStepByTheirFrameCounters) {
    constexpr int kOffsets[] = {0, 1, 2};
    constexpr int kSeconds = 4;
    // One frame period at 25 fps, in seconds.
    constexpr double kFrame = 0.04;
    std::vector<std::unique_ptr<CardRecording>> recordings;
    std::vector<const CardRecording*> list;
    for (int k = 0; k < 3; ++k) {
        recordings.push_back(std::make_unique<CardRecording>(Plan(k, kOffsets[k], kSeconds)));
        list.push_back(recordings.back().get());
    }
    // Where channel k's counter n belongs in the period, in seconds.
    auto expected = [&](int k, uint32_t n) { return kOffsets[k] + n * kFrame; };
    for (bool mosaic : {false, true}) {
        SCOPED_TRACE(mosaic ? "mosaic" : "copy");
        AVPLAY_CONVERT job = nullptr;
        ASSERT_EQ(Open(list, mosaic, &job), 0);
        Progress progress;
        const std::string path =
            Convert(job, 0, 6000, mosaic ? "step-mosaic.avi" : "step-copy.avi", &progress);
        if (!mosaic) {
            for (int k = 0; k < 3; ++k) {
                // In copy mode each channel is decoded from its own stream at its own 176x144
                // size. Each must give all 100 pictures.
                const auto pictures = test::DecodedPictures(path, k, 176, 144);
                ASSERT_EQ(pictures.size(), 100u) << "channel " << k;
                for (const test::GrayPicture& p : pictures) {
                    const auto n =
                        mkcard::TestPattern::ReadFrameNumber(p.luma.data(), 176, {0, 0, 176, 144});
                    ASSERT_TRUE(n.has_value()) << "channel " << k << " at " << p.seconds;
                    EXPECT_NEAR(p.seconds, expected(k, *n), 0.001)
                        << "channel " << k << " frame " << *n;
                }
            }
            continue;
        }
        // In mosaic mode there is one 352x288 picture for each frame of the 6 s period.
        const auto pictures = test::DecodedPictures(path, 0, 352, 288);
        ASSERT_EQ(pictures.size(), 150u);
        // Channel 0 is top left, channel 1 top right and channel 2 bottom left; the fourth cell is
        // not checked.
        const mkcard::PictureRegion cells[] = {
            {0, 0, 176, 144}, {176, 0, 176, 144}, {0, 144, 176, 144}};
        for (const test::GrayPicture& p : pictures) {
            for (int k = 0; k < 3; ++k) {
                // The 1e-6 margin absorbs rounding in the decoded times. Channel 1, for example,
                // runs for 1.0 <= seconds < 5.0.
                const bool running =
                    p.seconds >= kOffsets[k] - 1e-6 && p.seconds < kOffsets[k] + kSeconds - 1e-6;
                const mkcard::PictureRegion& cell = cells[k];
                if (running) {
                    const auto n = mkcard::TestPattern::ReadFrameNumber(p.luma.data(), 352, cell);
                    ASSERT_TRUE(n.has_value()) << "channel " << k << " at " << p.seconds;
                    EXPECT_NEAR(p.seconds, expected(k, *n), 0.001)
                        << "channel " << k << " frame " << *n;
                    continue;
                }
                // Before its start and after its end the cell is black (0 once FFmpeg has
                // expanded the video range to grey levels).
                uint64_t sum = 0;
                for (int y = cell.y; y < cell.y + cell.height; ++y) {
                    for (int x = cell.x; x < cell.x + cell.width; ++x) {
                        sum += p.luma[static_cast<size_t>(y) * 352 + static_cast<size_t>(x)];
                    }
                }
                // A mean grey level under 3 counts as black.
                EXPECT_LT(static_cast<double>(sum) / (176.0 * 144.0), 3.0)
                    << "channel " << k << " at " << p.seconds;
            }
        }
    }
}

TEST_F(ConvertJobTest, RangeStopsHalfASecondAfterItsEnd) {
    CardRecording recording(Plan(0, 0, 6));
    AVPLAY_CONVERT job = nullptr;
    ASSERT_EQ(Open({&recording}, false, &job), 0);
    Progress progress;
    // Starts at 2 s of a 6 s recording.
    const std::string path = Convert(job, 2000, 4000, "range.avi", &progress);
    // From the key frame at 2 s up to the frame at 4.48 s: the next one, past 4.5 s, ends
    // the reading.
    test::AviProbe probe = test::AviProbe::Of(path);
    ASSERT_TRUE(probe.ok);
    // 63 frames is (4.48 - 2.00) / 0.04 + 1; at 25 fps that lasts 2.52 s.
    EXPECT_EQ(probe.Stream(0, "nb_read_frames"), "63");
    EXPECT_EQ(probe.Stream(0, "avg_frame_rate"), "25/1");
    EXPECT_NEAR(std::stod(probe.Stream(0, "duration")), 2.52, 1e-9);
    ExpectDecodes(path);
    // The main header carries the seconds of the range.
    std::vector<uint8_t> file = ReadAll(path);
    const uint32_t start = static_cast<uint32_t>(recording.Plan().startTime);
    // Bytes 80 and 84 hold the range's start and end, in the recording's seconds.
    EXPECT_EQ(Le32(file, 80), start + 2);
    EXPECT_EQ(Le32(file, 84), start + 4);
}

// A conversion stopped in the middle leaves a complete file of what was written, in both modes.
TEST_F(ConvertJobTest, StopInTheMiddleCompletesAValidFile) {
    // Two 20 s channels, long enough for the stop to come well before the end.
    CardRecording first(Plan(0, 0, 20));
    CardRecording second(Plan(1, 0, 20));
    for (bool mosaic : {false, true}) {
        AVPLAY_CONVERT job = nullptr;
        ASSERT_EQ(Open({&first, &second}, mosaic, &job), 0);
        Progress progress;
        AVPLAY_SetConvertCallBack(job, &progress, &Progress::Callback);
        const std::string path =
            (folder_ / (mosaic ? "stop-mosaic.avi" : "stop-copy.avi")).string();
        // The last argument is 0 here, where Convert passes 300000.
        ASSERT_EQ(AVPLAY_StartConvert(job, 0, 20000, path.c_str(), 0), 0);
        // A second start while the job is writing is refused with 1.
        EXPECT_EQ(AVPLAY_StartConvert(job, 0, 20000, path.c_str(), 0), 1) << "already writing";
        // Stops only once the worker has reported at least 1 s of the period.
        ASSERT_TRUE(progress.WaitPast(1000));
        EXPECT_EQ(AVPLAY_StopConvert(job), 0);
        // A stop does not produce a finishing report.
        EXPECT_FALSE(progress.finished);
        // A second stop on a job already stopped still returns 0.
        EXPECT_EQ(AVPLAY_StopConvert(job), 0);

        IndexCount index = IndexCount::Of(path);
        EXPECT_TRUE(index.ok);
        const int frames = index.chunks["00dc"];
        EXPECT_GT(frames, 0);
        // 500 frames would be the whole 20 s at 25 fps.
        EXPECT_LT(frames, 500);
        EXPECT_EQ(index.headerFrames, static_cast<uint32_t>(frames));
        test::AviProbe probe = test::AviProbe::Of(path);
        ASSERT_TRUE(probe.ok) << path;
        // The mosaic makes one video stream, while the copy makes one per channel; each adds one
        // audio stream.
        ASSERT_EQ(probe.StreamCount(), mosaic ? 2 : 3);
        EXPECT_EQ(probe.Stream(0, "nb_frames"), std::to_string(frames));
        EXPECT_EQ(probe.Stream(0, "nb_read_frames"), std::to_string(frames));
        EXPECT_EQ(probe.Stream(0, "avg_frame_rate"), "25/1");
        EXPECT_NEAR(std::stod(probe.Stream(0, "duration")), frames / 25.0, 1e-9);
        ExpectDecodes(path);
        // The output's chunks already hold 16-bit PCM, so the decoded sound equals their indexed
        // bytes.
        EXPECT_EQ(test::DecodedAudioBytes(path), index.bytes["01wb"]);

        // The job can write again, to a new file, from where the range starts.
        Progress again;
        const std::string next =
            Convert(job, 0, 2000, mosaic ? "again-m.avi" : "again-c.avi", &again);
        test::AviProbe probeAgain = test::AviProbe::Of(next);
        EXPECT_EQ(probeAgain.Stream(0, "nb_read_frames"), "63");
        ExpectDecodes(next);
    }
}

TEST_F(ConvertJobTest, AudioOfEachFamilyBecomesPcm) {
    struct Case {
        mkcard::AudioCodec codec;
        int sampleRate;
        int channels;
    };
    // AAC is the only case here at 16 kHz stereo; the others are 8 kHz mono.
    for (const Case& c :
         {Case{mkcard::AudioCodec::RawPcm, 8000, 1}, Case{mkcard::AudioCodec::ALaw, 8000, 1},
          Case{mkcard::AudioCodec::Aac, 16000, 2}, Case{mkcard::AudioCodec::VoiceAdpcm, 8000, 1}}) {
        mkcard::RecordingPlan plan = Plan(0, 0, 2);
        plan.audio = c.codec;
        CardRecording recording(plan);
        AVPLAY_CONVERT job = nullptr;
        ASSERT_EQ(Open({&recording}, false, &job), 0);
        Progress progress;
        // The codec's number keeps each case's file name unique.
        const std::string name = "audio" + std::to_string(static_cast<int>(c.codec)) + ".avi";
        const std::string path = Convert(job, 0, 2000, name, &progress);
        test::AviProbe probe = test::AviProbe::Of(path);
        ASSERT_TRUE(probe.ok) << name;
        EXPECT_EQ(probe.Stream(1, "codec_name"), "pcm_s16le") << name;
        EXPECT_EQ(probe.Stream(1, "sample_rate"), std::to_string(c.sampleRate)) << name;
        EXPECT_EQ(probe.Stream(1, "channels"), std::to_string(c.channels)) << name;
        ExpectDecodes(path);
        const size_t bytes = test::DecodedAudioBytes(path);
        // Two bytes per 16-bit sample, for each channel. For example, 8000 Hz over 2 s should give
        // 16000 samples, give or take 800.
        const auto samples = static_cast<double>(bytes) / 2 / c.channels;
        // Two seconds of sound; the codecs with frames may leave out a partial last frame.
        EXPECT_NEAR(samples, 2.0 * c.sampleRate, 0.1 * c.sampleRate) << name;
        // Raw PCM passes through byte for byte.
        if (c.codec == mkcard::AudioCodec::RawPcm) {
            EXPECT_EQ(bytes, ManifestBytes(recording.Manifest(), "01wb")) << name;
        }
    }
}

TEST_F(ConvertJobTest, OpenAndStartFailures) {
    CardRecording small(Plan(0, 0, 2));
    mkcard::RecordingPlan bigPlan = Plan(1, 0, 2);
    // Twice the width and height of the other recording.
    bigPlan.width = 352;
    bigPlan.height = 288;
    CardRecording big(bigPlan);
    AVPLAY_CONVERT job = nullptr;
    // Pictures that differ in width and height make no mosaic; copying them is fine.
    EXPECT_EQ(Open({&small, &big}, true, &job), 1);
    EXPECT_EQ(job, nullptr);
    // The copy open succeeds with the same pair of recordings.
    ASSERT_EQ(Open({&small, &big}, false, &job), 0);
    // Both starts fail because of the output path: its folder does not exist, or no path is given.
    EXPECT_EQ(AVPLAY_StartConvert(job, 0, 2000, "/nonexistent/folder/x.avi", 0), 1);
    EXPECT_EQ(AVPLAY_StartConvert(job, 0, 2000, nullptr, 0), 1);
    EXPECT_EQ(AVPLAY_CloseConvert(job), 0);

    mkcard::RecordingPlan lockedPlan = Plan(0, 0, 2);
    // With a password set, the open returns 2 and gives no job.
    lockedPlan.password = "4321";
    CardRecording locked(lockedPlan);
    job = nullptr;
    EXPECT_EQ(Open({&locked}, false, &job), 2);
    EXPECT_EQ(job, nullptr);

    FileRecord missing{};
    std::strcpy(missing.path, "/nonexistent.avi");
    int32_t channel = 0;
    // A file that does not exist fails the open.
    EXPECT_NE(AVPLAY_OpenConvert(kPlugin, &missing, &channel, 1, 0, 0, nullptr, 0, nullptr, nullptr,
                                 &job),
              0);
    // A null place for the job handle returns 1.
    EXPECT_EQ(AVPLAY_OpenConvert(kPlugin, &missing, &channel, 1, 0, 0, nullptr, 0, nullptr, nullptr,
                                 nullptr),
              1);
    EXPECT_EQ(AVPLAY_OpenConvertEx(nullptr, "a", "0", 1, 0, 0, "", 0, nullptr, nullptr, &job), 1);
    // Every call refuses a null job with 1.
    EXPECT_EQ(AVPLAY_SetConvertCallBack(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(AVPLAY_StartConvert(nullptr, 0, 1, "x.avi", 0), 1);
    EXPECT_EQ(AVPLAY_StopConvert(nullptr), 1);
    EXPECT_EQ(AVPLAY_CloseConvert(nullptr), 1);
}

TEST_F(ConvertJobTest, TextFormOpensTheSameJob) {
    CardRecording first(Plan(0, 0, 2));
    CardRecording second(Plan(1, 0, 2));
    const std::string files = first.Path().string() + ";" + second.Path().string();
    AVPLAY_CONVERT job = nullptr;
    int32_t widths[2] = {-1, -1};
    int32_t heights[2] = {-1, -1};
    // Plug-ins, files and channels are given as semicolon-separated text, with the count and
    // mosaic flag as numbers.
    ASSERT_EQ(AVPLAY_OpenConvertEx("libavfile_brio.so;ignored", files.c_str(), "0;1", 2, 1, 0, "",
                                   0, widths, heights, &job),
              0);
    EXPECT_EQ(widths[1], 176);
    EXPECT_EQ(heights[1], 144);
    Progress progress;
    const std::string path = Convert(job, 0, 2000, "text.avi", &progress);
    test::AviProbe probe = test::AviProbe::Of(path);
    // Two 176x144 cells side by side make 352x144, where four channels made 352x288.
    EXPECT_EQ(probe.Stream(0, "width"), "352");
    EXPECT_EQ(probe.Stream(0, "height"), "144");
    ExpectDecodes(path);
}

// A write that fails (here the file-size limit, as a full disk would) ends the job, is
// reported as a failure and leaves the output path as it was; both while the conversion runs
// and when only its last writes fail.
TEST_F(ConvertJobTest, FailedWriteEndsTheJobAndKeepsTheOldFile) {
    // A 30 s 352x288 recording, large enough to pass the size limits below.
    mkcard::RecordingPlan plan = Plan(0, 0, 30);
    plan.width = 352;
    plan.height = 288;
    plan.uniqueSeconds = 4;
    CardRecording recording(plan);
    struct Case {
        bool mosaic;
        rlim_t limit;
    };
    // The copy of the whole recording takes about 1.5 MB: at 1.2 MiB only the writes that
    // complete the file fail.
    for (const Case& c : {Case{false, 300 << 10}, Case{true, 300 << 10}, Case{false, 1200 << 10}}) {
        SCOPED_TRACE(std::string(c.mosaic ? "mosaic" : "copy") + " limit " +
                     std::to_string(c.limit));
        // An earlier conversion at the output path.
        AVPLAY_CONVERT job = nullptr;
        ASSERT_EQ(Open({&recording}, c.mosaic, &job), 0);
        Progress first;
        // A short first conversion puts a file at the path. Its bytes are then kept for
        // comparison.
        const std::string path = Convert(job, 0, 500, "kept.avi", &first);
        const std::vector<uint8_t> before = ReadAll(path);
        ASSERT_GT(before.size(), 2048u);

        // Convert closed the first job, so a fresh one is opened into the same handle.
        ASSERT_EQ(Open({&recording}, c.mosaic, &job), 0);
        std::atomic<int> failedState{-1};
        // Records only the failed state; other reports are ignored.
        AVPLAY_SetConvertCallBack(job, &failedState, [](int32_t state, int32_t, void* user) {
            if (state == AVPLAY_CONVERT_FAILED) {
                static_cast<std::atomic<int>*>(user)->store(state);
            }
        });
        {
            // The limit holds only inside this block, so the checks after it can read and write
            // freely.
            const test::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Set());
            EXPECT_EQ(AVPLAY_StartConvert(job, 0, 30000, path.c_str(), 0), 0);
            // The job ends by itself.
            for (int i = 0; i < 1200 && failedState != AVPLAY_CONVERT_FAILED; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            int32_t error = 0;
            // After a failure, stop and close both return 1. The error the job kept is EFBIG, the
            // error for a file grown past the size limit.
            EXPECT_EQ(AVPLAY_StopConvert(job), 1);
            EXPECT_EQ(AVPLAY_GetConvertError(job, &error), 0);
            EXPECT_EQ(error, EFBIG);
            EXPECT_EQ(AVPLAY_CloseConvert(job), 1);
        }
        EXPECT_EQ(failedState, AVPLAY_CONVERT_FAILED);
        // The earlier file is byte for byte what it was before the failed run.
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_TRUE(test::AviProbe::Of(path).ok);
        ExpectDecodes(path);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // The folder holds only the kept file, so nothing else was left behind by the failed
        // write.
        EXPECT_EQ(names, std::vector<std::string>{"kept.avi"}) << "no private file is left";
        // Removed so that the next case's first conversion writes a new file.
        std::filesystem::remove(path);
    }
}

// The output may not be one of the recordings read: not by its own name, nor through a
// symbolic or a hard link.
TEST_F(ConvertJobTest, OutputThatIsAnInputIsRefused) {
    CardRecording recording(Plan(0, 0, 2));
    const std::filesystem::path input = recording.Path();
    std::filesystem::create_symlink(input, folder_ / "link.avi");
    // link2 names link.avi, a chain of two symbolic links to the input.
    std::filesystem::create_symlink(folder_ / "link.avi", folder_ / "link2.avi");
    // A hard link gives the input a second name for the same file.
    std::filesystem::create_hard_link(input, folder_ / "hard.avi");
    const std::vector<uint8_t> before = ReadAll(input.string());
    AVPLAY_CONVERT job = nullptr;
    ASSERT_EQ(Open({&recording}, false, &job), 0);
    for (const std::filesystem::path& out :
         {input, folder_ / "link.avi", folder_ / "link2.avi", folder_ / "hard.avi"}) {
        // Each of the four names is refused, and the input stays unchanged.
        EXPECT_EQ(AVPLAY_StartConvert(job, 0, 2000, out.c_str(), 0), 1) << out;
        EXPECT_EQ(ReadAll(input.string()), before) << out;
    }
    EXPECT_EQ(AVPLAY_CloseConvert(job), 0);
    // The refusal leaves the link itself in place.
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.avi"));
}

// A symbolic link as the output is written through: the file it names is replaced.
TEST_F(ConvertJobTest, OutputThroughALinkReplacesTheFileItNames) {
    CardRecording recording(Plan(0, 0, 2));
    std::filesystem::create_directories(folder_ / "real");
    std::ofstream(folder_ / "real" / "target.avi") << "old";
    // A relative target, resolved from the link's own folder.
    std::filesystem::create_symlink("real/target.avi", folder_ / "link.avi");
    AVPLAY_CONVERT job = nullptr;
    ASSERT_EQ(Open({&recording}, false, &job), 0);
    Progress progress;
    Convert(job, 0, 2000, "link.avi", &progress);
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.avi"));
    test::AviProbe probe = test::AviProbe::Of((folder_ / "real" / "target.avi").string());
    // 2 s at 25 fps is 50 frames, written to the file the link names.
    EXPECT_EQ(probe.Stream(0, "nb_read_frames"), "50");
}

TEST_F(ConvertJobTest, RangeOutsideTheRecordingIsRefused) {
    CardRecording recording(Plan(0, 0, 4));
    AVPLAY_CONVERT job = nullptr;
    ASSERT_EQ(Open({&recording}, false, &job), 0);
    const std::string path = (folder_ / "range.avi").string();
    struct Case {
        int from, to;
    };
    for (const Case& c :
         {Case{-1, 1000}, Case{4000, 5000}, Case{5000, 9000}, Case{2000, 2000}, Case{3000, 1000}}) {
        EXPECT_EQ(AVPLAY_StartConvert(job, c.from, c.to, path.c_str(), 0), 1)
            << c.from << ".." << c.to;
        // A refused start creates no file.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.from << ".." << c.to;
    }
    // Past the end is fine: the conversion ends with the recording.
    Progress progress;
    Convert(job, 3000, 9000, "range.avi", &progress);
    // From 3 s to the recording's end is 3.00 to 3.96 s, which is 25 frames.
    EXPECT_EQ(test::AviProbe::Of(path).Stream(0, "nb_read_frames"), "25");
}

}  // namespace
}  // namespace tv
