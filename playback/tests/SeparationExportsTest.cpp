// GPS separation through the library's exports and the real plug-in beside it, on recordings
// from the card writer.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CardRecording.h"
#include "avplay.h"
#include "mkcard/CardConstants.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// File name of the plug-in that every job in this suite is opened with.
constexpr const char* kPlugin = "libavfile_brio.so";
// Size of each delivered text record: 416 bytes, then 16 bytes holding "text end" and eight NULs,
// as checked below.
constexpr size_t kRecordSize = 432;

// What a job hands out, collected from its worker thread.
struct Collector {
    // Guards the collected frames and messages between the worker thread that calls back and the
    // test thread that waits and reads.
    std::mutex mutex;
    // Notified on each new information record and each message, for WaitRecords and WaitMessage.
    std::condition_variable changed;
    std::vector<std::string> records;  // information frames, as delivered
    // Frame time of each record, rebuilt from its low and high halves; kept parallel to records.
    std::vector<uint64_t> times;
    int audio = 0;
    int other = 0;
    // Each message as a (message, param) pair, in arrival order.
    std::vector<std::pair<int, int>> messages;
    // Cleared when any frame arrives after a message has already been recorded.
    bool messageAfterFrames = true;
    // Test hooks on the worker thread.
    size_t pauseAt = 0;  // records after which the worker sleeps once, 0 for never
    std::chrono::milliseconds pause{0};
    // When set, OnMessage closes this job before recording the message, as the player does.
    AVPLAY_SEPARATION closeOnEnd = nullptr;
    int closeResult = -1;

    // Counts audio and other frames and stores information frames; runs on the job's worker
    // thread.
    static void OnFrame(int32_t type, const char* data, int32_t length, uint32_t low, uint32_t high,
                        void* user) {
        auto* self = static_cast<Collector*>(user);
        std::unique_lock lock(self->mutex);
        if (!self->messages.empty()) {
            self->messageAfterFrames = false;
        }
        if (type == AVFILE_FRAME_AUDIO) {
            ++self->audio;
            return;
        }
        if (type != AVFILE_FRAME_INFO) {
            ++self->other;
            return;
        }
        self->records.emplace_back(data, static_cast<size_t>(length));
        self->times.push_back((uint64_t{high} << 32) | low);
        self->changed.notify_all();
        // Sleeps only when the count reaches pauseAt exactly; the count is at least 1 after the
        // push, so pauseAt 0 never matches.
        if (self->records.size() == self->pauseAt) {
            const auto pause = self->pause;
            // The lock is released first, so the test thread can read state and call stop or close
            // while the worker sleeps.
            lock.unlock();
            std::this_thread::sleep_for(pause);
        }
    }

    static void OnMessage(int32_t message, int32_t param, void* user) {
        auto* self = static_cast<Collector*>(user);
        // The close runs before the collector's mutex is taken, so that mutex is never held across
        // it.
        if (self->closeOnEnd != nullptr) {
            // As the player does: the track file and the job are closed from here.
            self->closeResult = AVPLAY_CloseSeparation(self->closeOnEnd);
        }
        std::lock_guard lock(self->mutex);
        self->messages.emplace_back(message, param);
        self->changed.notify_all();
    }

    bool WaitMessage() {
        std::unique_lock lock(mutex);
        // Waits at most 60 s; false on timeout, which fails the caller's assertion.
        return changed.wait_for(lock, 60s, [this] { return !messages.empty(); });
    }
    bool WaitRecords(size_t n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [this, n] { return records.size() >= n; });
    }
};

// The fields of a "$GPRMC" sentence, after checking its checksum and line end.
std::vector<std::string> Fields(const std::string& text) {
    // The sentence must start with '$' and end with '*', two hex digits and CRLF, so its size is
    // exactly star + 5; any other shape gives an empty vector.
    const size_t star = text.find('*');
    if (text.empty() || text[0] != '$' || star == std::string::npos || text.size() != star + 5 ||
        text.substr(star + 3) != "\r\n") {
        return {};
    }
    // Checksum is the XOR of every byte between '$' and '*'.
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i) {
        sum ^= static_cast<uint8_t>(text[i]);
    }
    char hex[3];
    // Compared as two uppercase hex digits, so a lowercase checksum is rejected.
    std::snprintf(hex, sizeof(hex), "%02X", sum);
    if (text.substr(star + 1, 2) != hex) {
        return {};
    }
    std::vector<std::string> fields;
    size_t start = 1;
    // Splits on each comma before the '*'; the first field is "GPRMC" without its '$', and the
    // last runs up to the '*'.
    for (size_t comma; (comma = text.find(',', start)) < star; start = comma + 1) {
        fields.push_back(text.substr(start, comma - start));
    }
    fields.push_back(text.substr(start, star - start));
    return fields;
}

std::string SentenceOf(const std::string& record) {
    // Text of the record up to its first NUL, at most 256 bytes; empty when the record starts with
    // a NUL.
    return std::string(record.c_str(), strnlen(record.data(), 256));
}

class SeparationExportsTest : public ::testing::Test {
  protected:
    // The library is initialized once for the whole suite.
    static void SetUpTestSuite() { AVPLAY_Initialize(); }
    static void TearDownTestSuite() { AVPLAY_UnInitialize(); }

    // Opens a job with both callbacks set; EXPECT_ is used since ASSERT_ only works in functions
    // returning void, so callers check the returned job.
    static AVPLAY_SEPARATION Open(const CardRecording& recording, Collector& collector,
                                  PasswordEntry* passwords = nullptr) {
        FileRecord record = recording.Record();
        AVPLAY_SEPARATION job = nullptr;
        EXPECT_EQ(AVPLAY_OpenGPSDataSeparation(kPlugin, &record, 0, passwords, &job), 0);
        EXPECT_EQ(AVPLAY_SetGPSDataMsgCallBack(job, &collector, &Collector::OnMessage), 0);
        EXPECT_EQ(AVPLAY_SetGPSDataFrameCallBack(job, &collector, &Collector::OnFrame), 0);
        return job;
    }
};

TEST_F(SeparationExportsTest, NullHandlesAreRefused) {
    // Each export refuses a null handle with 1.
    EXPECT_EQ(AVPLAY_SetGPSDataMsgCallBack(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(AVPLAY_SetGPSDataFrameCallBack(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(AVPLAY_StartSeparation(nullptr), 1);
    EXPECT_EQ(AVPLAY_StopSeparation(nullptr), 1);
    EXPECT_EQ(AVPLAY_CloseSeparation(nullptr), 1);
    FileRecord record{};
    // A null out-pointer is refused.
    EXPECT_EQ(AVPLAY_OpenGPSDataSeparation(kPlugin, &record, 0, nullptr, nullptr), 1);
    AVPLAY_SEPARATION job = nullptr;
    // A null file record is refused and leaves the job null.
    EXPECT_EQ(AVPLAY_OpenGPSDataSeparation(kPlugin, nullptr, 0, nullptr, &job), 1);
    EXPECT_EQ(job, nullptr);
}

TEST_F(SeparationExportsTest, UnloadingThePluginsClosesAJobLeftOpen) {
    const CardRecording recording(CardRecording::GpsPlan(3));
    Collector collector;
    AVPLAY_SEPARATION job = Open(recording, collector);
    ASSERT_NE(job, nullptr);
    // Unloading the plug-ins with the job still open; after reloading, the old handle is refused.
    AVPLAY_UnInitialize();
    AVPLAY_Initialize();
    EXPECT_EQ(AVPLAY_StartSeparation(job), 1) << "closed with the plug-ins";
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 1);
}

TEST_F(SeparationExportsTest, EveryInformationFrameAsATextRecordInFileOrderThenOneEndMessage) {
    mkcard::RecordingPlan plan = CardRecording::GpsPlan(5);
    plan.voidSeconds = 1;
    const CardRecording recording(plan);
    Collector collector;
    AVPLAY_SEPARATION job = Open(recording, collector);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(collector.WaitMessage());
    std::this_thread::sleep_for(50ms);  // a second message would come right behind
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 0);
    // Closing a second time returns 1, as does starting the closed job.
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 1) << "a closed handle is refused";
    EXPECT_EQ(AVPLAY_StartSeparation(job), 1);

    // Exactly one message, (1, 0), and no frame arrived after it.
    EXPECT_EQ(collector.messages, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_TRUE(collector.messageAfterFrames);
    EXPECT_EQ(collector.other, 0) << "video frames are not handed out";
    // Every audio frame is handed out: as many as the manifest's audioChunks[1].
    EXPECT_EQ(collector.audio, static_cast<int>(recording.Manifest().audioChunks[1]));

    // One record per information chunk, a second apart, each like the chunk it came from.
    std::vector<const mkcard::ChunkRecord*> chunks;
    for (const auto& chunk : recording.Manifest().chunks) {
        // Information chunks are the ones whose id is "00tx".
        if (std::memcmp(chunk.id.data(), "00tx", 4) == 0) {
            chunks.push_back(&chunk);
        }
    }
    ASSERT_EQ(collector.records.size(), chunks.size());
    ASSERT_EQ(chunks.size(), 5u);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const std::string& record = collector.records[i];
        ASSERT_EQ(record.size(), kRecordSize);
        EXPECT_EQ(record.substr(416), std::string("text end") + std::string(8, '\0'));
        if (i > 0) {
            // Consecutive records are exactly 1000000 apart.
            EXPECT_EQ(collector.times[i] - collector.times[i - 1], 1000000u);
        }
        // The chunk's own sentence, up to its first NUL within 256 bytes, gives the fields to
        // compare with.
        const std::string original(
            reinterpret_cast<const char*>(chunks[i]->payload.data()),
            strnlen(reinterpret_cast<const char*>(chunks[i]->payload.data()), 256));
        const std::vector<std::string> want = Fields(original);
        ASSERT_GE(want.size(), 10u) << original;
        // Field 2 is the status; a status other than "A" must yield an empty sentence in the
        // record.
        if (want[2] != "A") {
            EXPECT_EQ(SentenceOf(record), "") << "no fix, no sentence: " << i;
            continue;
        }
        const std::vector<std::string> got = Fields(SentenceOf(record));
        // The rebuilt sentence has exactly 12 fields, counting "GPRMC".
        ASSERT_EQ(got.size(), 12u) << SentenceOf(record);
        EXPECT_EQ(got[0], "GPRMC");
        // Only the first six characters of the original time count, so fractional seconds are
        // dropped.
        EXPECT_EQ(got[1], want[1].substr(0, 6)) << "time of day";
        EXPECT_EQ(got[2], "A");
        // Latitude and longitude are compared as numbers within 1e-6, so their formatting may
        // differ; the hemisphere letters must match exactly.
        EXPECT_NEAR(std::stod(got[3]), std::stod(want[3]), 1e-6);
        EXPECT_EQ(got[4], want[4]);
        EXPECT_NEAR(std::stod(got[5]), std::stod(want[5]), 1e-6);
        EXPECT_EQ(got[6], want[6]);
        EXPECT_NEAR(std::stod(got[7]), std::stod(want[7]), 0.11) << "knots";
        EXPECT_NEAR(std::stod(got[8]), std::stod(want[8]), 1.0) << "course";
        EXPECT_EQ(got[9], want[9]) << "date";
        // Acceleration slots: scale, then x, y and z as the chunk had them.
        for (size_t k = 0; k < 10; ++k) {
            // Ten 16-byte slots start at offset 256 in both record and payload and end at 256 +
            // 160 = 416, where "text end" begins.
            const uint8_t* slot = reinterpret_cast<const uint8_t*>(record.data()) + 256 + 16 * k;
            const uint8_t* from = chunks[i]->payload.data() + 256 + 16 * k;
            int16_t scale = 0;
            // Bytes 8 and 9 of each slot hold an int16 scale, read by memcpy in host byte order;
            // bytes 10 to 15 must match the chunk.
            std::memcpy(&scale, slot + 8, 2);
            EXPECT_EQ(scale, 1024);
            EXPECT_EQ(std::memcmp(slot + 10, from + 10, 6), 0) << "slot " << k;
        }
    }
}

TEST_F(SeparationExportsTest, StopGivesNoEndMessageAndStartGoesOn) {
    const CardRecording recording(CardRecording::GpsPlan(6));
    Collector collector;
    // The worker sleeps 300 ms after the second record, leaving time for the Start and Stop calls
    // below.
    collector.pauseAt = 2;
    collector.pause = 300ms;
    AVPLAY_SEPARATION job = Open(recording, collector);
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(collector.WaitRecords(2));
    // A second start while the job is running is refused.
    EXPECT_EQ(AVPLAY_StartSeparation(job), 1) << "already running";
    EXPECT_EQ(AVPLAY_StopSeparation(job), 0);
    size_t stoppedAt = 0;
    {
        std::lock_guard lock(collector.mutex);
        stoppedAt = collector.records.size();
        EXPECT_TRUE(collector.messages.empty());
    }
    // Stop returned before all six records, and no end message was sent.
    EXPECT_LT(stoppedAt, 6u);
    // After another 100 ms no record has arrived, so the stop held.
    std::this_thread::sleep_for(100ms);
    {
        std::lock_guard lock(collector.mutex);
        EXPECT_EQ(collector.records.size(), stoppedAt) << "nothing after the stop";
        EXPECT_TRUE(collector.messages.empty());
    }
    // Stopping a job that is already stopped still returns 0.
    EXPECT_EQ(AVPLAY_StopSeparation(job), 0) << "stopping a stopped job";

    // Started again, it goes on where it stopped and ends once.
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(collector.WaitMessage());
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 0);
    // Six records in all, one second apart, so the restart neither repeated nor skipped a frame.
    EXPECT_EQ(collector.records.size(), 6u);
    for (size_t i = 1; i < collector.times.size(); ++i) {
        EXPECT_EQ(collector.times[i] - collector.times[i - 1], 1000000u);
    }
    EXPECT_EQ(collector.messages.size(), 1u);
}

TEST_F(SeparationExportsTest, CloseWhileRunningStopsWithoutMessage) {
    const CardRecording recording(CardRecording::GpsPlan(6));
    Collector collector;
    // The worker sleeps after the first record, so the close below lands while it is inside
    // OnFrame.
    collector.pauseAt = 1;
    collector.pause = 300ms;
    AVPLAY_SEPARATION job = Open(recording, collector);
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(collector.WaitRecords(1));
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 0);
    std::this_thread::sleep_for(100ms);
    std::lock_guard lock(collector.mutex);
    EXPECT_TRUE(collector.messages.empty());
    // The close ended the job early: fewer than six records and no end message.
    EXPECT_LT(collector.records.size(), 6u);
}

TEST_F(SeparationExportsTest, ClosingFromTheEndMessageAsThePlayerDoes) {
    const CardRecording recording(CardRecording::GpsPlan(2));
    Collector collector;
    AVPLAY_SEPARATION job = Open(recording, collector);
    // Set after Open and before Start, so the end message sees the handle.
    collector.closeOnEnd = job;
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(collector.WaitMessage()) << "the close inside the callback did not hang";
    // The close inside the callback returned 0; later stop and close on the same handle return 1.
    EXPECT_EQ(collector.closeResult, 0);
    EXPECT_EQ(AVPLAY_StopSeparation(job), 1);
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 1) << "the GUI closing it too is harmless";
    EXPECT_EQ(collector.records.size(), 2u);
}

TEST_F(SeparationExportsTest, PasswordsAndFilesWithoutInformationFrames) {
    mkcard::RecordingPlan locked = CardRecording::GpsPlan(2);
    locked.password = std::string(mkcard::kSamplePassword);
    const CardRecording protectedRecording(locked);
    FileRecord record = protectedRecording.Record();
    AVPLAY_SEPARATION job = nullptr;
    // A locked recording opened without a password returns 2 and leaves the job null.
    EXPECT_EQ(AVPLAY_OpenGPSDataSeparation(kPlugin, &record, 0, nullptr, &job), 2);
    EXPECT_EQ(job, nullptr);
    PasswordEntry password{};
    // The rest of the password field stays zero from the value-initialization above.
    std::memcpy(password.password, mkcard::kSamplePassword.data(), mkcard::kSamplePassword.size());
    Collector unlocked;
    job = Open(protectedRecording, unlocked, &password);
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(unlocked.WaitMessage());
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 0);
    EXPECT_EQ(unlocked.records.size(), 2u);
    EXPECT_EQ(unlocked.records[0].substr(0, 7), "$GPRMC,");

    mkcard::RecordingPlan plain = CardRecording::GpsPlan(2);
    // A recording with no information chunks still hands out all its audio and one end message.
    plain.info = mkcard::InfoMode::None;
    const CardRecording silent(plain);
    Collector audioOnly;
    job = Open(silent, audioOnly);
    ASSERT_EQ(AVPLAY_StartSeparation(job), 0);
    ASSERT_TRUE(audioOnly.WaitMessage());
    EXPECT_EQ(AVPLAY_CloseSeparation(job), 0);
    EXPECT_TRUE(audioOnly.records.empty());
    EXPECT_EQ(audioOnly.audio, static_cast<int>(silent.Manifest().audioChunks[1]));
    EXPECT_EQ(audioOnly.messages, (std::vector<std::pair<int, int>>{{1, 0}}));
}

}  // namespace
}  // namespace tv
