/*
 * Tests CFileAviBrio end to end on recordings that TestAviWriter writes to a temporary folder. It
 * covers open results and password checks, file information and frame rate, and the choice of
 * audio format. It also covers frame order and times, audio channel and info-only requests,
 * key-frame steps, seeks, deciphering, recordings without a whole index, oversized and cut chunks,
 * and closed readers. Most tests read the 300-frame, 10-second Recording, so frame n is expected
 * at kStartUs + 10 s * n / 300.
 */
#include "CFileAviBrio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "BrioDefaults.h"
#include "TestAviWriter.h"
#include "common/testing/TempFolder.h"

namespace tv::brio::test {
namespace {

// The writer's start time in seconds, turned into the microseconds that every frame time counts
// from.
constexpr uint64_t kStartUs = static_cast<uint64_t>(TestAviWriter::kStart) * 1000000;
// A form A name: channel 1, 2015-01-09 10:49:29, type digit 0, rate 30.
const char* kName = "1_20150109-104929_1030h.avi";

FileRecord Record(const std::string& path) {
    FileRecord record{};
    // The record is zeroed and at most size - 1 bytes are copied, so the path always stays
    // terminated.
    std::strncpy(record.path, path.c_str(), sizeof record.path - 1);
    return record;
}

PasswordEntry Password(const char* text) {
    PasswordEntry entry{};
    std::strncpy(entry.password, text, sizeof entry.password);
    return entry;
}

uint64_t Time(const FrameDescriptor& d) {
    // Joins the two 32-bit halves into the 64-bit microsecond time.
    return (static_cast<uint64_t>(d.timeHigh) << 32) | d.timeLow;
}

// 300 video frames over 10 s, a key frame every 30, audio of two channels and an information
// chunk after every 30th frame.
TestAviWriter Recording() {
    // Every tenth frame adds one 80-byte and one 96-byte audio chunk plus a raw 50-byte "00wb"
    // chunk. No channel request below is expected to return the raw chunk.
    TestAviWriter w;
    for (int i = 0; i < 300; ++i) {
        w.AddVideo(i % 30 == 0, 300);
        if (i % 10 == 0) {
            w.AddAudio(1, 80);
            w.AddAudio(2, 96);
            w.AddRaw("00wb", std::vector<uint8_t>(50, 0));
        }
        if (i % 30 == 29) {
            w.AddInfo("$GPRMC,104930.000,A,2232.1000,N,11402.5000,E,10.0,90.0,090115,,,A*00", 417);
        }
    }
    return w;
}

class ReaderTest : public ::testing::Test {
  protected:
    std::string WriteFile(const TestAviWriter& w, const std::string& name = kName) {
        std::string path = dir_.Folder() + name;
        w.Write(path);
        return path;
    }
    // By default: reader channel 0, no password list and check 0, so no password is needed.
    int Open(const std::string& path, int channel = 0, const PasswordEntry* list = nullptr,
             int count = 0, int check = 0) {
        return reader_.Open(Record(path), channel, list, count, check);
    }
    struct Frame {
        FrameDescriptor d;
        std::vector<uint8_t> bytes;  // the payload, copied before the next read reuses it
        uint32_t number() const { return TestAviWriter::FrameNumber(bytes.data()); }
    };
    // Reads until the end.
    std::vector<Frame> ReadAll(const FrameDescriptor& request = {}) {
        std::vector<Frame> frames;
        // The guard ends a reader that never reports an end; any nonzero result stops the loop.
        for (int guard = 0; guard < 100000; ++guard) {
            FrameDescriptor result{};
            if (reader_.ReadFrame(result, request) != 0) {
                break;
            }
            frames.push_back({result, {result.data, result.data + result.length}});
        }
        return frames;
    }

    TempFolder dir_;
    CFileAviBrio reader_;
};

TEST_F(ReaderTest, OpenResults) {
    TestAviWriter w = Recording();
    w.Protect("4321", kDefaultPasswordKey);
    std::string path = WriteFile(w);
    // The right password is second, so the whole list must be searched.
    PasswordEntry right[] = {Password("0000"), Password("4321")};
    PasswordEntry wrong[] = {Password("0000")};
    struct Case {
        const char* name;
        const PasswordEntry* list;
        int count;
        int check;
        int result;
    } cases[] = {
        {"right password second in the list", right, 2, 1, 0},
        {"wrong password", wrong, 1, 1, 2},
        {"null list", nullptr, 3, 1, 2},
        {"empty list", right, 0, 1, 2},
        {"no check", nullptr, 0, 0, 0},
    };
    // The same reader is reopened for every case. A failed Open must leave Info() null even right
    // after a successful one.
    for (const Case& c : cases) {
        EXPECT_EQ(Open(path, 0, c.list, c.count, c.check), c.result) << c.name;
        EXPECT_EQ(reader_.Info() != nullptr, c.result == 0) << c.name;
    }
    // A missing file gives 1, as does the file below, cut to 1500 bytes, shorter than one
    // 2048-byte block.
    EXPECT_EQ(Open(dir_.Folder() + "missing.avi"), 1);
    std::vector<uint8_t> bytes = Recording().Build();
    bytes.resize(1500);
    std::string cut = dir_.Folder() + "2_20150109-104929_1030h.avi";
    TestAviWriter::WriteBytes(cut, bytes);
    EXPECT_EQ(Open(cut), 1);
}

// The rate comes from the name's two digits when they are 7 or more ("30", "12"). Otherwise the
// header's video standard decides: 1 gives 25, while 0 and 2 give 30. Form B names give 25. Even
// the name without a time must yield 2015-01-09 10:49:29, so the start fields follow the header's
// start time.
TEST_F(ReaderTest, FileInfoAndFrameRate) {
    struct Case {
        const char* name;
        uint8_t standard;
        uint32_t fps;
    } cases[] = {
        {"1_20150109-104929_1030h.avi", 0, 30},   {"1_20150109-104929_1012h.avi", 1, 12},
        {"1_20150109-104929_1005h.avi", 1, 25},  // under 7: the video standard decides
        {"1_20150109-104929_1005h.avi", 0, 30},   {"1_20150109-104929_10xxh.avi", 2, 30},
        {"1_2015-01-09_10-49-29_xyz.avi", 0, 25},  // form B
        {"plainnamewithoutrate_xyz.avi", 0, 30},  {"plainnamewithoutrate_xyz.avi", 1, 25},
    };
    for (const Case& c : cases) {
        TestAviWriter w = Recording();
        w.header.videoStandard = c.standard;
        w.header.alarm = 1;
        // Opened on channel 3, which fileInfo must report back.
        ASSERT_EQ(Open(WriteFile(w, c.name), 3), 0) << c.name;
        const RecordFileInfo& info = reader_.fileInfo();
        EXPECT_EQ(info.fps, c.fps) << c.name;
        EXPECT_EQ(info.channel, 3);
        EXPECT_EQ(info.alarm, 1);
        EXPECT_EQ(info.startUs, kStartUs);
        EXPECT_EQ(info.stopUs, kStartUs + 10000000);
        EXPECT_EQ(info.lengthMs, 10000u);
        EXPECT_EQ(info.start.wYear, 2015);
        EXPECT_EQ(info.start.wMonth, 1);
        EXPECT_EQ(info.start.wDay, 9);
        EXPECT_EQ(info.start.wHour, 10);
        EXPECT_EQ(info.start.wMinute, 49);
        EXPECT_EQ(info.start.wSecond, 29);
    }
}

// The first byte of the first video frame chooses the audio format. 0x41 with the raw PCM marker
// takes PCM from strf, and 0x67 gives G.711 defaults. 0x09 with 0x67 at byte 10 gives AAC at
// strf's rate, and any other byte takes codec and frame length from strh. An unreadable first
// frame falls back to defaults with a 4096-byte frame.
TEST_F(ReaderTest, AudioFormatRules) {
    struct Case {
        const char* name;
        std::function<void(TestAviWriter&)> make;
        WAVEFORMATEX format;
        int frameLength;
        int codec;
    } cases[] = {
        {"raw PCM marker",
         [](TestAviWriter& w) {
             w.AddVideo(true, 300, 0x41);
             w.strhFlags = kRawPcmMarker;
             w.strhFrameLength = 640;
             // The low half holds format tag 1 and the high half 2 channels, the first two 16-bit
             // fields of the expected WAVEFORMATEX.
             w.strf[0] = 0x00020001;
             w.strf[1] = 8000;
             w.strf[2] = 32000;
         },
         {1, 2, 8000, 32000, 4, 16, 0},
         640,
         AVFILE_CODEC_PCM},
        {"SPS first: G.711",
         [](TestAviWriter& w) { w.AddVideo(true, 300, 0x67); },
         {1, 1, 8000, 16000, 2, 16, 0},
         2000,
         AVFILE_CODEC_G711U},
        {"delimiter and SPS: AAC",
         [](TestAviWriter& w) {
             w.AddVideo(true, 300, 0x09);
             w.chunks.back().data[10] = 0x67;
             w.strf[2] = 44100;
         },
         {1, 2, 44100, 176400, 4, 16, 0},
         8192,
         AVFILE_CODEC_AAC},
        {"anything else: first stream",
         [](TestAviWriter& w) {
             w.AddVideo(true, 300, 0x41);
             w.strhHandler = 7;
             w.strhFrameLength = 168;
             w.strf[0] = 0x00010006;
             w.strf[1] = 8000;
             w.strf[2] = 8;
         },
         {6, 1, 8000, 8000, 1, 8, 0},
         168,
         7},
        {"no frame: defaults",
         [](TestAviWriter& w) {
             w.AddRaw("00dc", std::vector<uint8_t>(CFileAviBrio::kFrameBufferSize + 1, 0));
         },
         {1, 1, 8000, 16000, 2, 16, 0},
         4096,
         AVFILE_CODEC_G711U},
    };
    for (const Case& c : cases) {
        TestAviWriter w;
        c.make(w);
        // Twenty more frames, so each file has frames behind the one that decides.
        for (int i = 0; i < 20; ++i) {
            w.AddVideo(false, 200);
        }
        ASSERT_EQ(Open(WriteFile(w)), 0) << c.name;
        const AudioFormat& a = reader_.audioFormat();
        // The whole structure is compared bytewise against a value-initialized aggregate.
        EXPECT_EQ(std::memcmp(&a.format, &c.format, sizeof c.format), 0) << c.name;
        EXPECT_EQ(a.frameLength, c.frameLength) << c.name;
        EXPECT_EQ(a.codec, c.codec) << c.name;
    }
}

TEST_F(ReaderTest, FramesComeInFileOrderWithInterpolatedTimes) {
    ASSERT_EQ(Open(WriteFile(Recording())), 0);
    std::vector<Frame> frames = ReadAll();
    std::vector<Frame> video;
    int audio = 0;
    int info = 0;
    for (const Frame& frame : frames) {
        const FrameDescriptor& f = frame.d;
        // Key frames and plain video are the two lowest frame types, so one comparison takes both.
        if (f.type <= AVFILE_FRAME_VIDEO) {
            video.push_back(frame);
        } else if (f.type == AVFILE_FRAME_AUDIO) {
            ++audio;
            EXPECT_EQ(f.length, 80u);  // only channel 0 ("01wb")
            EXPECT_EQ(f.audioLength, 80u);
            EXPECT_EQ(f.audioLength2, 80u);
            EXPECT_EQ(Time(f), 0u);  // audio carries no time
        } else {
            ++info;
            // The time of the last video frame read.
            EXPECT_EQ(Time(f), Time(video.back().d));
        }
    }
    ASSERT_EQ(video.size(), 300u);
    EXPECT_EQ(audio, 30);
    EXPECT_EQ(info, 10);
    for (size_t i = 0; i < video.size(); ++i) {
        EXPECT_EQ(video[i].number(), i);
        EXPECT_EQ(video[i].d.type, i % 30 == 0 ? AVFILE_FRAME_KEY : AVFILE_FRAME_VIDEO);
        // Times are spread evenly over 10 s: frame 150 falls at 5 s and frame 299 at about 9.97 s.
        EXPECT_EQ(Time(video[i].d), kStartUs + 10000000 * i / 300);
    }
    EXPECT_EQ(Time(video[0].d), kStartUs);
    EXPECT_EQ(Time(video[150].d), kStartUs + 5000000);
    FrameDescriptor after{};
    // Past the last chunk ReadFrame gives 1.
    EXPECT_EQ(reader_.ReadFrame(after, {}), 1);
}

TEST_F(ReaderTest, AudioChannelSelection) {
    // Reader channel 1 is "02wb", so reader channel n reads chunks with digit n + 1.
    ASSERT_EQ(Open(WriteFile(Recording()), 1), 0);
    struct Case {
        uint32_t type;
        uint32_t channel;
        uint32_t length;
    } cases[] = {
        {0, 0, 96},                     // the open's channel 1: "02wb"
        {AVFILE_REQUEST_AUDIO, 0, 80},  // "01wb"
        {AVFILE_REQUEST_AUDIO, 1, 96},
        {AVFILE_REQUEST_AUDIO, 5, 0},  // none
    };
    for (const Case& c : cases) {
        // Each case starts again from the beginning, so one case's reading never hides another's
        // frames.
        ASSERT_EQ(reader_.SeekBegin(), 0);
        FrameDescriptor request{};
        request.type = c.type;
        // With an audio request, timeLow carries the wanted channel.
        request.timeLow = c.channel;
        int audio = 0;
        for (const Frame& f : ReadAll(request)) {
            if (f.d.type == AVFILE_FRAME_AUDIO) {
                EXPECT_EQ(f.d.length, c.length);
                ++audio;
            }
        }
        // Channel 5 matches no chunk, so no audio frames arrive.
        EXPECT_EQ(audio, c.length == 0 ? 0 : 30);
    }
}

TEST_F(ReaderTest, InfoOnlyReadingTakesTheIndexAndItsOwnTimes) {
    ASSERT_EQ(Open(WriteFile(Recording())), 0);
    FrameDescriptor request{};
    request.type = AVFILE_REQUEST_INFO_ONLY;
    std::vector<Frame> frames = ReadAll(request);
    ASSERT_EQ(frames.size(), 10u);
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].d.type, AVFILE_FRAME_INFO);
        // Each frame is expected at 288 bytes, whatever the length of the stored text chunk.
        EXPECT_EQ(frames[k].d.length, 288u);
        // 30 (k + 1) video entries precede the k-th information chunk.
        EXPECT_EQ(Time(frames[k].d), kStartUs + 10000000ull * 30 * (k + 1) / 300);
    }
    const auto* info = reinterpret_cast<const InfoFrame*>(frames[0].bytes.data());
    EXPECT_EQ(info->flags, INFOFRAME_HAS_GPS | INFOFRAME_HAS_ACCEL);
    EXPECT_EQ(reader_.IndexCursor(), 0u);  // the video cursor stays
}

// PrevKeyFrame finds the key frame before the current one, and NextKeyFrame the one after, except
// right after a seek.
TEST_F(ReaderTest, KeyFrameStepsBothWays) {
    ASSERT_EQ(Open(WriteFile(Recording())), 0);
    FrameDescriptor f{};
    ASSERT_EQ(reader_.ReadFrame(f, {}), 0);
    FrameDescriptor back{};
    EXPECT_EQ(reader_.PrevKeyFrame(back, {}), 1) << "nothing before the first frame";

    // Next key frame from cursor 1 is frame 30.
    std::vector<uint32_t> forward;
    for (int i = 0; i < 20; ++i) {
        FrameDescriptor r{};
        if (reader_.NextKeyFrame(r, {}) != 0) {
            break;
        }
        EXPECT_EQ(r.type, AVFILE_FRAME_KEY);
        uint32_t n = TestAviWriter::FrameNumber(r.data);
        EXPECT_EQ(Time(r), kStartUs + 10000000ull * n / 300);
        EXPECT_EQ(reader_.CurrentTime(), Time(r));
        forward.push_back(n);
    }
    // The steps stop at 270; a further NextKeyFrame fails.
    EXPECT_EQ(forward, (std::vector<uint32_t>{30, 60, 90, 120, 150, 180, 210, 240, 270}));

    std::vector<uint32_t> backward;
    for (int i = 0; i < 20; ++i) {
        FrameDescriptor r{};
        if (reader_.PrevKeyFrame(r, {}) != 0) {
            break;
        }
        backward.push_back(TestAviWriter::FrameNumber(r.data));
    }
    EXPECT_EQ(backward, (std::vector<uint32_t>{240, 210, 180, 150, 120, 90, 60, 30, 0}));

    // After a step the reading goes on in order from the key frame.
    ASSERT_EQ(reader_.SeekTime(kStartUs + 5000000), 0);
    FrameDescriptor r{};
    ASSERT_EQ(reader_.NextKeyFrame(r, {}), 0);
    // After a seek to 5 s, NextKeyFrame returns frame 150 at that point, not 180.
    EXPECT_EQ(TestAviWriter::FrameNumber(r.data), 150u);
    do {
        ASSERT_EQ(reader_.ReadFrame(r, {}), 0);
    } while (r.type > AVFILE_FRAME_VIDEO);
    EXPECT_EQ(TestAviWriter::FrameNumber(r.data), 151u);
}

// SeekTime drops to the whole second and then to the key frame at or before it: 5.9 s gives 150, 6
// s gives 180 and 9.5 s gives 270. A time before the start or after the stop gives 1 and keeps the
// position SeekBegin set. The stop time itself succeeds, with nothing left to read.
TEST_F(ReaderTest, SeeksInAndOutOfRange) {
    ASSERT_EQ(Open(WriteFile(Recording())), 0);
    struct Case {
        const char* name;
        int64_t offsetUs;
        int result;
        int firstFrame;  // -1: the reading has ended
    } cases[] = {
        {"start", 0, 0, 0},
        {"before the start", -1000000, 1, 0},
        {"middle", 5000000, 0, 150},
        {"whole seconds only", 5900000, 0, 150},
        {"six seconds", 6000000, 0, 180},
        {"inside the last second", 9500000, 0, 270},
        {"the stop time", 10000000, 0, -1},
        {"after the stop time", 11000000, 1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(reader_.SeekBegin(), 0);
        EXPECT_EQ(
            reader_.SeekTime(static_cast<uint64_t>(static_cast<int64_t>(kStartUs) + c.offsetUs)),
            c.result)
            << c.name;
        FrameDescriptor r{};
        int rc = 1;
        do {
            r = {};
            rc = reader_.ReadFrame(r, {});
        } while (rc == 0 && r.type > AVFILE_FRAME_VIDEO);
        if (c.firstFrame < 0) {
            EXPECT_EQ(rc, 1) << c.name;
        } else {
            ASSERT_EQ(rc, 0) << c.name;
            EXPECT_EQ(TestAviWriter::FrameNumber(r.data), static_cast<uint32_t>(c.firstFrame))
                << c.name;
            EXPECT_EQ(Time(r), kStartUs + 10000000ull * static_cast<uint32_t>(c.firstFrame) / 300)
                << c.name;
        }
    }
    // The current time is the time asked for, not the key frame's.
    ASSERT_EQ(reader_.SeekTime(kStartUs + 5500000), 0);
    EXPECT_EQ(reader_.CurrentTime(), kStartUs + 5500000);
    // And a step back from the end still finds the last key frame.
    ASSERT_EQ(reader_.SeekTime(kStartUs + 10000000), 0);
    FrameDescriptor r{};
    ASSERT_EQ(reader_.PrevKeyFrame(r, {}), 0);
    EXPECT_EQ(TestAviWriter::FrameNumber(r.data), 270u);
}

TEST_F(ReaderTest, ProtectedKeyFramesAreDeciphered) {
    // Recording has 10 key frames; the two added here make the 12 counted below.
    TestAviWriter plain = Recording();
    plain.AddVideo(true, 300, 0x65);  // an IDR slice first: not enciphered
    plain.AddVideo(true, 30, 0x67);   // shorter than the enciphered span
    TestAviWriter locked = plain;
    locked.Protect("pw", kDefaultPasswordKey);
    ASSERT_NE(locked.chunks[0].data, plain.chunks[0].data);

    ASSERT_EQ(Open(WriteFile(plain, "1_20150109-104929_1030h.avi")), 0);
    std::vector<Frame> expected = ReadAll();
    PasswordEntry pw = Password("pw");
    // Another name, so the plain file stays as it was for comparison.
    ASSERT_EQ(Open(WriteFile(locked, "2_20150109-104929_1030h.avi"), 0, &pw, 1, 1), 0);
    std::vector<Frame> frames = ReadAll();
    ASSERT_EQ(frames.size(), expected.size());
    int keyFrames = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Every frame, enciphered or not, must equal the plain file's frame byte for byte.
        ASSERT_EQ(frames[i].bytes, expected[i].bytes) << "frame " << i;
        keyFrames += frames[i].d.type == AVFILE_FRAME_KEY;
    }
    EXPECT_EQ(keyFrames, 12);
}

// A recording whose index is missing, or cut short with the end of the file, is timed by its
// frames at the frame rate: 300 frames at 30 a second run 10 s, whatever the header and the
// rest of the index claim.
TEST_F(ReaderTest, RecordingWithoutWholeIndexIsTimedByItsFrames) {
    struct Case {
        const char* name;
        bool withIndex;
        size_t cutFromEnd;  // bytes of the index cut off
        int32_t headerSeconds;
    };
    // Index entries are 16 bytes each: the cuts remove 100 whole entries, or 50 entries and 7
    // bytes of one more.
    for (const Case& c : {Case{"no index", false, 0, 10}, Case{"index cut", true, 16 * 100, 10},
                          Case{"index cut in an entry", true, 16 * 50 + 7, 10},
                          Case{"no index, a header that claims a minute", false, 0, 60}}) {
        TestAviWriter w = Recording();
        w.withIndex = c.withIndex;
        w.header.stopTime = w.header.startTime + c.headerSeconds;
        std::vector<uint8_t> bytes = w.Build();
        bytes.resize(bytes.size() - c.cutFromEnd);
        const std::string path = dir_.Folder() + kName;
        TestAviWriter::WriteBytes(path, bytes);
        ASSERT_EQ(Open(path), 0) << c.name;
        EXPECT_EQ(reader_.fileInfo().lengthMs, 10000u) << c.name;
        EXPECT_EQ(reader_.fileInfo().stopUs, kStartUs + 10000000) << c.name;
        int video = 0;
        for (const Frame& frame : ReadAll()) {
            const FrameDescriptor& f = frame.d;
            if (f.type <= AVFILE_FRAME_VIDEO) {
                // Frame n falls at n / 30 s, whatever the header claims.
                ASSERT_EQ(Time(f), kStartUs + static_cast<uint64_t>(video) * 1000000 / 30)
                    << c.name << ", frame " << video;
                // Key frames past the index are known by their NAL units.
                EXPECT_EQ(f.type, video % 30 == 0 ? AVFILE_FRAME_KEY : AVFILE_FRAME_VIDEO)
                    << c.name << ", frame " << video;
                ++video;
            }
        }
        EXPECT_EQ(video, 300) << c.name;
    }
}

TEST_F(ReaderTest, RecordingWithoutIndexReadsSafely) {
    TestAviWriter w = Recording();
    w.withIndex = false;
    ASSERT_EQ(Open(WriteFile(w)), 0);
    EXPECT_EQ(reader_.Info()->video.size(), 0u);
    // Without an index, the seek succeeds but the reading starts again at frame 0.
    EXPECT_EQ(reader_.SeekTime(kStartUs + 4000000), 0);
    FrameDescriptor r{};
    ASSERT_EQ(reader_.ReadFrame(r, {}), 0);
    EXPECT_EQ(TestAviWriter::FrameNumber(r.data), 0u);
    EXPECT_EQ(reader_.NextKeyFrame(r, {}), 1);
    EXPECT_EQ(reader_.PrevKeyFrame(r, {}), 1);
    FrameDescriptor request{};
    request.type = AVFILE_REQUEST_INFO_ONLY;
    // Info-only reading needs the index, so it fails at once.
    EXPECT_EQ(reader_.ReadFrame(r, request), 1);
}

TEST_F(ReaderTest, OversizeAndTruncatedChunksFail) {
    TestAviWriter w;
    for (int i = 0; i < 10; ++i) {
        w.AddVideo(i == 0, 300);
    }
    // One byte over the frame buffer makes this chunk unreadable, cutting the reading after the 10
    // frames before it.
    w.AddRaw("00dc", std::vector<uint8_t>(CFileAviBrio::kFrameBufferSize + 1, 0));
    for (int i = 0; i < 5; ++i) {
        w.AddVideo(false, 300);
    }
    ASSERT_EQ(Open(WriteFile(w)), 0);
    int frames = 0;
    FrameDescriptor r{};
    while (reader_.ReadFrame(r, {}) == 0) {
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    // The failure stays until a seek; the 5 frames behind the chunk are not reached.
    EXPECT_EQ(reader_.ReadFrame(r, {}), 1) << "keeps failing";
    ASSERT_EQ(reader_.SeekBegin(), 0);
    EXPECT_EQ(reader_.ReadFrame(r, {}), 0) << "a seek clears it";

    // A file cut in the middle of a chunk: the frames before it, then a clean end.
    std::vector<uint8_t> bytes = Recording().Build();
    // Halving the file cuts it inside a chunk; reading must end without an error loop, hence the
    // cap of 1000.
    bytes.resize(bytes.size() / 2);
    std::string cut = dir_.Folder() + "3_20150109-104929_1030h.avi";
    TestAviWriter::WriteBytes(cut, bytes);
    ASSERT_EQ(Open(cut), 0);
    frames = 0;
    while (reader_.ReadFrame(r, {}) == 0 && frames < 1000) {
        ++frames;
    }
    EXPECT_GT(frames, 100);
    EXPECT_LT(frames, 1000);
    // Seeking still works in the cut file.
    EXPECT_EQ(reader_.SeekTime(kStartUs + 1000000), 0);
}

TEST_F(ReaderTest, CallsOnAClosedReaderFail) {
    FrameDescriptor r{};
    // Before any Open, every call gives 1.
    EXPECT_EQ(reader_.ReadFrame(r, {}), 1);
    EXPECT_EQ(reader_.SeekBegin(), 1);
    EXPECT_EQ(reader_.NextKeyFrame(r, {}), 1);
    EXPECT_EQ(reader_.PrevKeyFrame(r, {}), 1);
    ASSERT_EQ(Open(WriteFile(Recording())), 0);
    reader_.Close();
    // After Close, reading fails again.
    EXPECT_EQ(reader_.ReadFrame(r, {}), 1);
}

}  // namespace
}  // namespace tv::brio::test

namespace tv::brio::test {
namespace {

// Readers on several threads at once: each keeps its own frames and times, and the composite
// byte a search takes from its reader is that reader's.
TEST(ReaderThreads, IndependentReadersOnSeveralThreads) {
    TempFolder dir;
    constexpr int kThreads = 4;
    std::vector<std::string> paths;
    for (int t = 0; t < kThreads; ++t) {
        TestAviWriter w = Recording();
        // Composite alternates 0 and 1, so a reader reporting another reader's byte would fail.
        w.header.composite = static_cast<uint8_t>(t % 2);
        // Each file starts 100 s later than the one before.
        w.header.startTime += t * 100;
        w.header.stopTime += t * 100;
        paths.push_back(dir.Folder() + (std::to_string(t + 1) + "_20150109-104929_1030h.avi"));
        w.Write(paths.back());
    }
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                CFileAviBrio reader;
                if (reader.Open(Record(paths[t]), 0, nullptr, 0, 0) != 0 ||
                    reader.Composite() != t % 2) {
                    ++failures[t];
                    continue;
                }
                // The 100 s shift in microseconds.
                uint64_t start = kStartUs + static_cast<uint64_t>(t) * 100000000;
                uint32_t video = 0;
                FrameDescriptor f{};
                while (reader.ReadFrame(f, {}) == 0) {
                    if (f.type <= AVFILE_FRAME_VIDEO) {
                        failures[t] += TestAviWriter::FrameNumber(f.data) != video ||
                                       Time(f) != start + 10000000ull * video / 300;
                        ++video;
                    }
                    f = {};
                }
                // Every round must deliver all 300 video frames.
                failures[t] += video != 300;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace tv::brio::test
