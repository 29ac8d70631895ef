// Reading recordings written by mkcard through the plug-in's exports: open results, frame order
// and time stamps, audio channel selection, audio formats, file information, information
// frames, seeks and key-frame steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "H264TestDecoder.h"
#include "PluginReading.h"
#include "TestCard.h"
#include "avfile.h"
#include "mkcard/CardConstants.h"
#include "mkcard/DesCipher.h"
#include "mkcard/TestPattern.h"
#include "mkcard/VideoTrack.h"

namespace cardtest {
namespace {

// Held as a std::string so c_str() gives a zero-terminated pointer for the opens and for the
// DesCipher key.
const std::string kPassword(mkcard::kSamplePassword);

// Builds one TestCard for the whole suite; every test reads its recordings through Get, and the
// card and the library are released in the reverse order of setup.
class PluginReadTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        AVFILE_Initialize();
        card_ = std::make_unique<TestCard>();
    }
    static void TearDownTestSuite() {
        card_.reset();
        AVFILE_UnInitialize();
    }
    // The reference is owned by the shared card and stays valid until TearDownTestSuite resets it.
    static const TestCard::Recording& Get(const std::string& key) { return (*card_)[key]; }

    static std::unique_ptr<TestCard> card_;
};
std::unique_ptr<TestCard> PluginReadTest::card_;

// Result codes as the cases expect them: 0 opened; 1 refused for the file itself (missing, too
// short, not RIFF, wrong extension); 2 refused for a missing or wrong password when check is 1 on
// a protected recording. With check 0 the protected recording opens without any password.
TEST_F(PluginReadTest, OpenResults) {
    const std::string plain = Get("plain").Path();
    const std::string locked = Get("protected").Path();
    const std::string lockedInfo = Get("protected_info").Path();
    const auto folder = card_->Root();
    // Damaged copies: cut to 1000 bytes (below one 2048-byte read), not RIFF, upper-case name.
    const std::string truncated = (folder / "1_20260101-000000_1025h.avi").string();
    // copy_file throws when the target exists, so these names must not already be in the card
    // root.
    std::filesystem::copy_file(plain, truncated);
    std::filesystem::resize_file(truncated, 1000);
    const std::string garbage = (folder / "1_20260101-000100_1025h.avi").string();
    // The temporary stream writes 4096 'x' bytes and is closed at the end of the statement, before
    // any open reads the file.
    std::ofstream(garbage) << std::string(4096, 'x');
    const std::string upper = (folder / "UPPER.AVI").string();
    std::filesystem::copy_file(plain, upper);

    struct Case {
        const char* what;
        std::string path;
        const char* password;
        int check;
        int expected;
    };
    const Case cases[] = {
        {"plain", plain, nullptr, 0, 0},
        {"plain with a check and no list", plain, nullptr, 1, 0},
        {"upper-case extension", upper, nullptr, 0, 0},
        {"protected, check, no list", locked, nullptr, 1, 2},
        {"protected, check, wrong password", locked, "1234", 1, 2},
        {"protected, check, right password", locked, kPassword.c_str(), 1, 0},
        {"protected, no check", locked, nullptr, 0, 0},
        {"protected in INFO, right password", lockedInfo, kPassword.c_str(), 1, 0},
        {"protected in INFO, wrong password", lockedInfo, "27180", 1, 2},
        {"missing file", (folder / "1_20260101-000200_1025h.avi").string(), nullptr, 0, 1},
        {"shorter than one read", truncated, nullptr, 0, 1},
        {"not RIFF", garbage, nullptr, 0, 1},
        {"not .avi", (folder / "clip.mp4").string(), nullptr, 0, 1},
    };
    // Each OpenRecording closes its handle when it leaves scope at the end of the iteration, so
    // the cases share no open file.
    for (const Case& c : cases) {
        OpenRecording open(c.path, 0, c.password, c.check);
        EXPECT_EQ(open.result(), c.expected) << c.what;
        // OpenRecording itself nulls the handle on any nonzero result, so this line mainly checks
        // that every success gives a handle.
        EXPECT_EQ(open.handle() != nullptr, c.expected == 0) << c.what;
    }

    // A refused open leaves the caller's handle as it was.
    FileRecord record{};
    std::strncpy(record.path, (folder / "clip.mp4").c_str(), sizeof record.path - 1);
    // A non-null value the refused call must not overwrite; the call passes channel 0, no password
    // list and no check.
    AVFILE_HANDLE untouched = &record;
    EXPECT_EQ(AVFILE_FEOpenFile(&record, 0, nullptr, 0, 0, &untouched), 1);
    EXPECT_EQ(untouched, static_cast<AVFILE_HANDLE>(&record));
}

TEST_F(PluginReadTest, FramesComeInFileOrderWithInterpolatedTimes) {
    // Each recording is opened on its own recorded channel and read with the audio request for
    // audio channel 0, then matched frame by frame against the list Expected derives from the
    // manifest.
    for (const char* key : {"plain", "composite", "alaw30", "aac", "pcm", "adpcm", "g726"}) {
        SCOPED_TRACE(key);
        const auto& recording = Get(key);
        OpenRecording open(recording.Path(), recording.desc.channel);
        ASSERT_EQ(open.result(), 0);
        const auto expected = PluginReading::Expected(recording, 0);
        const auto frames = PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0);
        ASSERT_EQ(frames.size(), expected.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_EQ(frames[i].type, expected[i].type) << "frame " << i;
            ASSERT_EQ(frames[i].data.size(), expected[i].data.size()) << "frame " << i;
            // Audio times are skipped because Expected does not set them.
            if (frames[i].type != AVFILE_FRAME_AUDIO) {
                ASSERT_EQ(frames[i].time, expected[i].time) << "frame " << i;
            }
            // Information frames are compared only in size here, since Expected fills them with
            // zeros; their contents are checked in InformationFramesCarryTheRoute.
            if (frames[i].type != AVFILE_FRAME_INFO) {
                ASSERT_EQ(frames[i].data, expected[i].data) << "frame " << i;
            }
        }
        // The end stays the end.
        EXPECT_FALSE(PluginReading::ReadOne(open.handle(), AVFILE_REQUEST_AUDIO, 0));
    }
}

TEST_F(PluginReadTest, FirstFrameAtStartAndFrame151AtHalfTime) {
    // 100 frames over 4 s: frame i at start + 40 ms * i; the 51st at 2 s.
    const auto& recording = Get("plain");
    OpenRecording open(recording.Path(), 0);
    ASSERT_EQ(open.result(), 0);
    std::vector<Frame> video;
    // Request type 0 leaves the audio choice to the open's channel argument; IsVideo keeps only
    // the pictures.
    for (const Frame& f : PluginReading::ReadAll(open.handle(), 0, 0)) {
        if (f.IsVideo()) {
            video.push_back(f);
        }
    }
    ASSERT_EQ(video.size(), 100u);
    // startTime is in whole seconds, plug-in times in microseconds; frame 99 lands at 99 * 40000 =
    // 3960000 us after the start.
    const uint64_t start = static_cast<uint64_t>(recording.manifest.startTime) * 1000000;
    EXPECT_EQ(video[0].time, start);
    EXPECT_EQ(video[50].time, start + 2000000);
    EXPECT_EQ(video[99].time, start + 3960000);
}

TEST_F(PluginReadTest, AudioChannelSelection) {
    const auto& recording = Get("composite");
    // Channels 0 to 3 must each give 100 audio frames from the composite recording; for 4,
    // Expected looks for 05wb chunks and the plug-in must return no audio at all.
    for (int audio = 0; audio <= 4; ++audio) {
        SCOPED_TRACE(audio);
        OpenRecording open(recording.Path(), 0);
        ASSERT_EQ(open.result(), 0);
        std::vector<std::vector<uint8_t>> got;
        // The audio channel goes in the request's first word, which ReadOne places in timeLow.
        for (const Frame& f : PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO,
                                                     static_cast<uint32_t>(audio))) {
            if (f.type == AVFILE_FRAME_AUDIO) {
                got.push_back(f.data);
            }
        }
        std::vector<std::vector<uint8_t>> wanted;
        for (const Frame& f : PluginReading::Expected(recording, audio)) {
            if (f.type == AVFILE_FRAME_AUDIO) {
                wanted.push_back(f.data);
            }
        }
        EXPECT_EQ(got.size(), audio < 4 ? 100u : 0u);
        EXPECT_EQ(got, wanted);
    }
    // Without the audio request the open's channel chooses: channel 2 hears 03wb.
    OpenRecording open(recording.Path(), 2);
    ASSERT_EQ(open.result(), 0);
    size_t audioFrames = 0;
    for (const Frame& f : PluginReading::ReadAll(open.handle(), 0, 0)) {
        if (f.type == AVFILE_FRAME_AUDIO) {
            EXPECT_EQ(f.data, PluginReading::Expected(recording, 2)[2].data);
            ++audioFrames;
            break;
        }
    }
    EXPECT_EQ(audioFrames, 1u);
}

// Decoded audio is described as 16-bit PCM, so nAvgBytesPerSec is rate * channels * 2: 8000 * 1 *
// 2 = 16000, and for the AAC recording 16000 * 2 * 2 = 64000.
TEST_F(PluginReadTest, AudioFormatOfEveryFamily) {
    struct Case {
        const char* key;
        int32_t codec;
        uint16_t channels;
        uint32_t rate;
        uint32_t bytesPerSecond;
        int32_t frameLength;
    };
    const Case cases[] = {
        {"plain", AVFILE_CODEC_G711U, 1, 8000, 16000, 2000},
        {"alaw30", AVFILE_CODEC_G711A, 1, 8000, 16000, 1280},
        {"aac", AVFILE_CODEC_AAC, 2, 16000, 64000, 8192},
        {"pcm", AVFILE_CODEC_PCM, 1, 8000, 16000, 1280},
        {"adpcm", 1, 1, 8000, 16000, 1280},
        {"g726", 2, 1, 8000, 16000, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        OpenRecording open(Get(c.key).Path(), 0);
        ASSERT_EQ(open.result(), 0);
        WAVEFORMATEX wave{};
        int32_t frameLength = 0;
        int32_t codec = 0;
        // Preset to 7 so the check below proves the call writes zero there.
        int32_t reserved = 7;
        ASSERT_EQ(AVFILE_FEGetWaveFormat(open.handle(), &wave, &frameLength, &codec, &reserved), 0);
        EXPECT_EQ(codec, c.codec);
        EXPECT_EQ(wave.nChannels, c.channels);
        EXPECT_EQ(wave.nSamplesPerSec, c.rate);
        EXPECT_EQ(wave.nAvgBytesPerSec, c.bytesPerSecond);
        EXPECT_EQ(wave.wBitsPerSample, 16);
        EXPECT_EQ(wave.nBlockAlign, c.channels * 2);
        EXPECT_EQ(frameLength, c.frameLength);
        EXPECT_EQ(reserved, 0);
        // The open read the first frame to find the family and went back to the start.
        const auto first = PluginReading::ReadOne(open.handle(), AVFILE_REQUEST_AUDIO, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->type, static_cast<uint32_t>(AVFILE_FRAME_KEY));
    }
}

TEST_F(PluginReadTest, FileInformation) {
    struct Case {
        const char* key;
        int channel;
        uint32_t fps;
        int32_t alarm;
    };
    const Case cases[] = {
        {"plain", 0, 25, 0},
        {"alaw30", 0, 30, 0},
        {"aac", 0, 25, 1},
        {"pcm", 0, 25, 0},  // name form B: 25 by the name
        {"protected_info", 1, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto& recording = Get(c.key);
        OpenRecording open(recording.Path(), c.channel);
        ASSERT_EQ(open.result(), 0);
        // Every recording here spans 4 s, so stop is start + 4000000 us and length 4000 ms; fps
        // and alarm vary per case.
        RecordFileInfo info{};
        ASSERT_EQ(AVFILE_FEGetFileInfo(open.handle(), &info), 0);
        const uint64_t start = static_cast<uint64_t>(recording.manifest.startTime) * 1000000;
        // Copies: the 64-bit fields of the packed record are not 8-byte aligned.
        const uint64_t startUs = info.startUs;
        const uint64_t stopUs = info.stopUs;
        EXPECT_EQ(startUs, start);
        EXPECT_EQ(stopUs, start + 4000000);
        EXPECT_EQ(info.lengthMs, 4000u);
        EXPECT_EQ(info.channel, c.channel);
        EXPECT_EQ(info.alarm, c.alarm);
        EXPECT_EQ(info.fps, c.fps);
        // The broken-down start must equal the UTC breakdown of startTime; wDayOfWeek and tm_wday
        // both count Sunday as 0.
        const std::time_t seconds = recording.manifest.startTime;
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        EXPECT_EQ(info.start.wYear, utc.tm_year + 1900);
        EXPECT_EQ(info.start.wMonth, utc.tm_mon + 1);
        EXPECT_EQ(info.start.wDay, utc.tm_mday);
        EXPECT_EQ(info.start.wHour, utc.tm_hour);
        EXPECT_EQ(info.start.wMinute, utc.tm_min);
        EXPECT_EQ(info.start.wSecond, utc.tm_sec);
        EXPECT_EQ(info.start.wDayOfWeek, utc.tm_wday);

        // Sized by AVFILE_IO_NAME_SIZE, while the terminal check reads up to
        // AVFILE_TERMINAL_INFO_SIZE; filled with 0xee so zeros written by the calls stand out.
        uint8_t block[AVFILE_IO_NAME_SIZE];
        std::memset(block, 0xee, sizeof block);
        EXPECT_EQ(AVFILE_FEGetTerminalInfo(open.handle(), block), 1);
        EXPECT_TRUE(std::all_of(block, block + AVFILE_TERMINAL_INFO_SIZE,
                                [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(AVFILE_FEGetIOName(open.handle(), block), 1);
        EXPECT_TRUE(
            std::all_of(block, block + AVFILE_IO_NAME_SIZE, [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(PluginReadTest, InformationFramesCarryTheRoute) {
    struct Case {
        const char* key;
        int latitudeSign;  // of the valid fixes
        int longitudeSign;
    };
    const Case cases[] = {
        {"plain", 1, 1}, {"alaw30", 1, -1}, {"aac", -1, 1}, {"composite", -1, -1}, {"pcm", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto& recording = Get(c.key);
        std::vector<PluginReading::Info> wanted;
        // Every 00tx chunk in the manifest gives one expected information frame, in file order.
        for (const auto& chunk : recording.manifest.chunks) {
            if (std::string(chunk.id.data(), 4) == "00tx") {
                wanted.push_back(PluginReading::ExpectedInfo(chunk.payload));
            }
        }
        OpenRecording open(recording.Path(), 0);
        ASSERT_EQ(open.result(), 0);
        std::vector<Frame> infos;
        for (const Frame& f : PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0)) {
            if (f.type == AVFILE_FRAME_INFO) {
                infos.push_back(f);
            }
        }
        ASSERT_EQ(infos.size(), wanted.size());
        size_t validFixes = 0;
        for (size_t i = 0; i < infos.size(); ++i) {
            const Frame& f = infos[i];
            const auto& w = wanted[i];
            // Layout checked below: flags in the first 2 bytes, the GPS block from offset 4 when
            // flagged, then the acceleration samples back to back.
            ASSERT_GE(f.data.size(), 4u);
            uint16_t flags = 0;
            // memcpy because the byte vector gives no alignment for uint16_t or for the structs
            // copied below.
            std::memcpy(&flags, f.data.data(), 2);
            EXPECT_EQ(flags, w.flags) << "record " << i;
            ASSERT_EQ(f.data.size(), w.length) << "record " << i;
            size_t at = 4;
            if (w.flags & INFOFRAME_HAS_GPS) {
                _tagAVFILEGPSInfo_S gps;
                std::memcpy(&gps, f.data.data() + at, sizeof gps);
                at += sizeof gps;
                // ExpectedInfo flags GPS only for sentences whose status field starts with A, so
                // every GPS block here must be marked valid.
                EXPECT_EQ(gps.valid, 1);
                EXPECT_EQ(gps.speedUnit, 1);
                EXPECT_NEAR(gps.latitude, w.latitude, 1e-9);
                EXPECT_NEAR(gps.longitude, w.longitude, 1e-9);
                EXPECT_EQ(gps.speed, w.speed);
                EXPECT_EQ(gps.course, w.course);
                EXPECT_EQ(gps.latitude < 0 ? -1 : 1, c.latitudeSign);
                EXPECT_EQ(gps.longitude < 0 ? -1 : 1, c.longitudeSign);
                ++validFixes;
            }
            if (w.flags & INFOFRAME_HAS_ACCEL) {
                for (size_t s = 0; s < w.accel.size(); ++s) {
                    AccelSample sample;
                    std::memcpy(&sample, f.data.data() + at + s * sizeof sample, sizeof sample);
                    EXPECT_EQ(sample.x, w.accel[s].x);
                    EXPECT_EQ(sample.y, w.accel[s].y);
                    EXPECT_EQ(sample.z, w.accel[s].z);
                    // ExpectedInfo sets scale to 1024 for every sample, so the plug-in must report
                    // the same constant.
                    EXPECT_EQ(sample.scale, 1024);
                }
            }
        }
        // Cases with a sign expect at least one valid position; without this a route with none
        // would pass the sign checks vacuously.
        if (c.latitudeSign != 0) {
            EXPECT_GT(validFixes, 0u);
        }
    }
}

TEST_F(PluginReadTest, HandBuiltSentenceConvertsToKnownValues) {
    // The first information chunk of a copy carries a sentence whose values are known.
    const auto& recording = Get("plain");
    // Working on a copy leaves the shared card unchanged for the other tests.
    const auto copy = card_->Root() / "1_20260102-000000_1025h.avi";
    std::filesystem::copy_file(recording.Path(), copy);
    uint32_t offset = 0;
    for (const auto& chunk : recording.manifest.chunks) {
        if (std::string(chunk.id.data(), 4) == "00tx") {
            // A RIFF chunk starts with a 4-byte id and a 4-byte size, so +8 is the first payload
            // byte, where the sentence text lies.
            offset = chunk.offset + 8;
            break;
        }
    }
    ASSERT_NE(offset, 0u);
    const std::string sentence =
        "$GPRMC,120000.000,A,3330.0000,S,11402.5000,W,10.0,271.9,150326,,,A*00\r\n";
    // 256 bytes: the sentence followed by zeros, so the text ends where the sentence ends and the
    // old text after it is wiped.
    std::vector<char> text(256, 0);
    std::memcpy(text.data(), sentence.data(), sentence.size());
    {
        std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    OpenRecording open(copy.string(), 0);
    ASSERT_EQ(open.result(), 0);
    // Only the first five frames are read; the first information frame is expected among them.
    for (const Frame& f : PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0, 5)) {
        if (f.type != AVFILE_FRAME_INFO) {
            continue;
        }
        // 288 = 4 bytes before the GPS block + 44 for GPS + 240 for acceleration, the lengths
        // ExpectedInfo adds.
        ASSERT_EQ(f.data.size(), 288u);
        _tagAVFILEGPSInfo_S gps;
        std::memcpy(&gps, f.data.data() + 4, sizeof gps);
        // By ExpectedInfo's rules: 11402.5000 W gives 114 + 2/60 + 0.5/60 = 114.041666...,
        // negated; 3330.0000 S gives 33 + 30/60 = 33.5, negated; 10.0 * 1.851949 * 100 = 1851.949
        // truncates to 1851; atoi reads course 271.9 as 271.
        EXPECT_NEAR(gps.longitude, -114.0416666667, 1e-9);
        EXPECT_NEAR(gps.latitude, -33.5, 1e-12);
        EXPECT_EQ(gps.speed, 1851);
        EXPECT_EQ(gps.course, 271);
        return;
    }
    FAIL() << "no information frame";
}

TEST_F(PluginReadTest, GpsOnlyReadingGoesThroughTheIndex) {
    const auto& recording = Get("plain");
    OpenRecording open(recording.Path(), 0);
    ASSERT_EQ(open.result(), 0);
    // Info-only reading must return exactly one frame per information chunk.
    const auto infos = PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_INFO_ONLY, 0);
    ASSERT_EQ(infos.size(), recording.manifest.infoChunks);
    // Each one stands behind a video frame: its time is that of the frame after it.
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].type, static_cast<uint32_t>(AVFILE_FRAME_INFO));
        // At 25 frames per second the i-th information chunk precedes video frame 25 * i + 1, so
        // record 2 carries the time of frame 51.
        EXPECT_EQ(infos[i].time, PluginReading::VideoTime(recording, 25 * i + 1));
    }
    // A recording without index has nothing to go through.
    OpenRecording cut(Get("cutoff").Path(), 0);
    ASSERT_EQ(cut.result(), 0);
    EXPECT_FALSE(PluginReading::ReadOne(cut.handle(), AVFILE_REQUEST_INFO_ONLY));
}

// The cutoff recording has no index; reading must still yield every frame of the expected list,
// with video times inside the start to stop span from the file information.
TEST_F(PluginReadTest, RecordingWithoutIndexReadsSafely) {
    const auto& recording = Get("cutoff");
    OpenRecording open(recording.Path(), 0);
    ASSERT_EQ(open.result(), 0);
    RecordFileInfo info{};
    ASSERT_EQ(AVFILE_FEGetFileInfo(open.handle(), &info), 0);
    EXPECT_EQ(info.lengthMs, 4000u);
    const uint64_t startUs = info.startUs;
    const uint64_t stopUs = info.stopUs;
    const auto frames = PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0);
    const auto expected = PluginReading::Expected(recording, 0);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].IsVideo(), expected[i].IsVideo());
        if (frames[i].IsVideo()) {
            EXPECT_EQ(frames[i].data, expected[i].data);
            EXPECT_GE(frames[i].time, startUs);
            EXPECT_LE(frames[i].time, stopUs);
        }
    }
    // Seeking needs the index; whatever it answers, reading goes on from a consistent place.
    AVFILE_FESeekIFrame(open.handle(), static_cast<uint32_t>(startUs + 2000000),
                        static_cast<uint32_t>((startUs + 2000000) >> 32));
    const auto after = PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0);
    // Whatever the seek did, reading again must not give more frames than the whole file holds.
    EXPECT_LE(after.size(), expected.size());
    FrameDescriptor result{};
    FrameDescriptor request{};
    // The step results are ignored: the test requires only that the calls return on an unindexed
    // file.
    AVFILE_FEBackwardIFrame(open.handle(), &result, &request);
    AVFILE_FEForwardIFrame(open.handle(), &result, &request);
}

// Reads the frame counter of a decoded picture of a one-camera recording.
uint32_t CounterOf(const H264TestDecoder::Picture& picture) {
    // The region spans the whole picture, which suits a one-camera recording; 0xffffffff marks a
    // counter that could not be read.
    const mkcard::PictureRegion region{0, 0, picture.width, picture.height};
    return mkcard::TestPattern::ReadFrameNumber(picture.luma.data(), picture.width, region)
        .value_or(0xffffffff);
}

// Next video frame, decoded.
std::optional<uint32_t> NextVideoCounter(AVFILE_HANDLE handle, H264TestDecoder& decoder) {
    // Audio and information frames are skipped; the first video frame goes to the caller's
    // decoder, so that decoder must have seen the frames before it unless this one is a key frame.
    while (const auto frame = PluginReading::ReadOne(handle, AVFILE_REQUEST_AUDIO, 0)) {
        if (frame->IsVideo()) {
            const auto picture = decoder.Decode(frame->data.data(), frame->data.size());
            // 0xfffffffe marks a frame that did not decode, distinct from the unreadable-counter
            // value.
            return picture ? CounterOf(*picture) : 0xfffffffe;
        }
    }
    // nullopt means the reader ran out of frames.
    return std::nullopt;
}

TEST_F(PluginReadTest, SeeksLandOnKeyFrames) {
    const auto& recording = Get("plain");
    const uint64_t start = static_cast<uint64_t>(recording.manifest.startTime) * 1000000;
    // result is the expected seek return; frame -1 means no video follows, -2 means the refused
    // seek kept the old position.
    struct Case {
        const char* what;
        int64_t offsetUs;  // from the start
        int result;
        int frame;  // counter of the next video frame, -1 for the end
    };
    // Key frames every 25 frames (1 s); a seek works in whole seconds.
    const Case cases[] = {
        {"to the start", 0, 0, 0},
        {"half a second in: still second 0", 500000, 0, 0},
        {"1.5 s: second 1, key frame 25", 1500000, 0, 25},
        {"3 s", 3000000, 0, 75},
        {"3.99 s", 3990000, 0, 75},
        {"stop time: past the last key frame, the end", 4000000, 0, -1},
        {"before the start", -1000000, 1, -2},
        {"after the stop", 5000000, 1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenRecording open(recording.Path(), 0);
        ASSERT_EQ(open.result(), 0);
        // Read a little first, so a failed seek visibly leaves the position alone.
        H264TestDecoder decoder;
        // Reading frames 0 to 9 leaves frame 10 next; a refused seek must still deliver it.
        for (int i = 0; i < 10; ++i) {
            NextVideoCounter(open.handle(), decoder);
        }
        // A negative offset converts to uint64_t and the modular addition gives start - 1000000.
        const uint64_t t = start + c.offsetUs;
        EXPECT_EQ(AVFILE_FESeekIFrame(open.handle(), static_cast<uint32_t>(t),
                                      static_cast<uint32_t>(t >> 32)),
                  c.result);
        H264TestDecoder fresh;
        // After a successful seek the next picture is a key frame, so a fresh decoder suffices;
        // after a refused one frame 10 depends on pictures already decoded, so the old decoder
        // continues.
        const auto counter = NextVideoCounter(open.handle(), c.result == 0 ? fresh : decoder);
        if (c.frame == -1) {
            EXPECT_FALSE(counter);
        } else if (c.frame == -2) {
            EXPECT_EQ(counter, 10u);  // unchanged: the eleventh frame comes next
        } else {
            EXPECT_EQ(counter, static_cast<uint32_t>(c.frame));
        }
        // Seek to the beginning always recovers.
        EXPECT_EQ(AVFILE_FESeekBegin(open.handle()), 0);
        // A fresh decoder, since the stream restarts at key frame 0.
        H264TestDecoder again;
        EXPECT_EQ(NextVideoCounter(open.handle(), again), 0u);
    }
}

TEST_F(PluginReadTest, KeyFrameStepsBothWays) {
    const auto& recording = Get("plain");
    OpenRecording open(recording.Path(), 0);
    ASSERT_EQ(open.result(), 0);
    FrameDescriptor result{};
    FrameDescriptor request{};

    // Right after the first frame there is no earlier key frame.
    H264TestDecoder decoder;
    // Frame 0 is read first, so the reader stands just after it.
    ASSERT_EQ(NextVideoCounter(open.handle(), decoder), 0u);
    result = {};
    // result is cleared before every step so a frame cannot carry over from an earlier call.
    EXPECT_EQ(AVFILE_FEForwardIFrame(open.handle(), &result, &request), 1);

    // "Backward" moves to later key frames: 25, 50, 75, then none.
    for (uint32_t key : {25u, 50u, 75u}) {
        result = {};
        request = {};
        ASSERT_EQ(AVFILE_FEBackwardIFrame(open.handle(), &result, &request), 0) << key;
        // The step hands back the key frame itself in result; it is decoded alone, as a key frame
        // needs no earlier pictures.
        const Frame frame = PluginReading::FromDescriptor(result);
        EXPECT_EQ(frame.type, static_cast<uint32_t>(AVFILE_FRAME_KEY));
        EXPECT_EQ(frame.time, PluginReading::VideoTime(recording, key));
        H264TestDecoder keyDecoder;
        const auto picture = keyDecoder.Decode(frame.data.data(), frame.data.size());
        ASSERT_TRUE(picture);
        EXPECT_EQ(CounterOf(*picture), key);
    }
    result = {};
    EXPECT_EQ(AVFILE_FEBackwardIFrame(open.handle(), &result, &request), 1);

    // "Forward" moves to earlier key frames: from just after 75, to 50, 25, 0, then none.
    for (uint32_t key : {50u, 25u, 0u}) {
        result = {};
        request = {};
        ASSERT_EQ(AVFILE_FEForwardIFrame(open.handle(), &result, &request), 0) << key;
        const Frame frame = PluginReading::FromDescriptor(result);
        EXPECT_EQ(frame.type, static_cast<uint32_t>(AVFILE_FRAME_KEY));
        H264TestDecoder keyDecoder;
        const auto picture = keyDecoder.Decode(frame.data.data(), frame.data.size());
        ASSERT_TRUE(picture);
        EXPECT_EQ(CounterOf(*picture), key);
    }
    result = {};
    EXPECT_EQ(AVFILE_FEForwardIFrame(open.handle(), &result, &request), 1);
}

TEST_F(PluginReadTest, EveryPictureShowsItsFrameNumber) {
    // For recordings with more than one camera, each camera's region must show the running counter
    // and its own 1-based channel digit.
    for (const char* key : {"plain", "alaw30", "aac", "composite"}) {
        SCOPED_TRACE(key);
        const auto& recording = Get(key);
        OpenRecording open(recording.Path(), 0);
        ASSERT_EQ(open.result(), 0);
        // One decoder for the whole file in reading order, so every predicted picture has its
        // references.
        H264TestDecoder decoder;
        uint32_t n = 0;
        for (const Frame& f : PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0)) {
            if (!f.IsVideo()) {
                continue;
            }
            const auto picture = decoder.Decode(f.data.data(), f.data.size());
            ASSERT_TRUE(picture) << "frame " << n;
            for (int camera = 0; camera < recording.desc.cameras; ++camera) {
                const auto region = mkcard::VideoTrack::CameraRegion(recording.desc, camera);
                EXPECT_EQ(mkcard::TestPattern::ReadFrameNumber(picture->luma.data(), picture->width,
                                                               region),
                          n);
                EXPECT_EQ(mkcard::TestPattern::ReadChannelDigit(picture->luma.data(),
                                                                picture->width, region),
                          static_cast<uint32_t>(camera + 1));
            }
            ++n;
        }
        EXPECT_EQ(n, recording.manifest.videoFrames);
    }
}

TEST_F(PluginReadTest, ProtectedKeyFramesComeOutDeciphered) {
    // The protected recording has the same pictures as the plain one.
    const auto& plain = Get("plain");
    const auto& locked = Get("protected");
    OpenRecording open(locked.Path(), 0, kPassword.c_str(), 1);
    ASSERT_EQ(open.result(), 0);
    std::vector<std::vector<uint8_t>> got;
    for (const Frame& f : PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0)) {
        if (f.IsVideo()) {
            got.push_back(f.data);
        }
    }
    std::vector<std::vector<uint8_t>> wanted;
    size_t enciphered = 0;
    // Chunk i of both manifests is compared, which relies on the two recordings listing their
    // chunks in the same order.
    for (size_t i = 0; i < plain.manifest.chunks.size(); ++i) {
        if (std::string(plain.manifest.chunks[i].id.data(), 4) == "00dc") {
            wanted.push_back(plain.manifest.chunks[i].payload);
            enciphered += locked.manifest.chunks[i].payload != plain.manifest.chunks[i].payload;
        }
    }
    EXPECT_EQ(enciphered, 4u);  // one per key frame on the card
    EXPECT_EQ(got, wanted);

    // The record information variant in LIST INFO: decipher by hand and compare.
    const auto& lockedInfo = Get("protected_info");
    // Here the expected data is built by deciphering each enciphered chunk with the same password,
    // kCipherSize bytes from kCipherOffset, and compared with the next video frame the plug-in
    // returns.
    OpenRecording openInfo(lockedInfo.Path(), 1, kPassword.c_str(), 1);
    ASSERT_EQ(openInfo.result(), 0);
    const mkcard::DesCipher cipher(kPassword);
    size_t v = 0;
    const auto frames = PluginReading::ReadAll(openInfo.handle(), AVFILE_REQUEST_AUDIO, 0);
    for (const auto& chunk : lockedInfo.manifest.chunks) {
        if (std::string(chunk.id.data(), 4) != "00dc") {
            continue;
        }
        std::vector<uint8_t> clear = chunk.payload;
        if (mkcard::VideoTrack::IsEnciphered(clear)) {
            cipher.Decrypt(clear.data() + mkcard::VideoTrack::kCipherOffset,
                           mkcard::VideoTrack::kCipherSize);
        }
        // v walks the read frames, skipping non-video ones, so each 00dc chunk pairs with the next
        // picture in reading order.
        while (v < frames.size() && !frames[v].IsVideo()) {
            ++v;
        }
        ASSERT_LT(v, frames.size());
        EXPECT_EQ(frames[v++].data, clear);
    }
}

}  // namespace
}  // namespace cardtest
