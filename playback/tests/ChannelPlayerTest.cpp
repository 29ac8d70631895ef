#include <gtest/gtest.h>
#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "avfile_records.h"
#include "common/testing/TempFolder.h"
#include "mkcard/CardLayout.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"
#include "mkcard/TestPattern.h"
#include "playback/decode/CDraw.h"
#include "playback/decode/CVDEC.h"
#include "playback/group/CPlayer.h"
#include "playback/group/ChannelHost.h"
#include "playback/group/WaterMarkText.h"
#include "playback/pluginhost/CAVFileMgr.h"

// Last: Xlib defines None, a name the recording plans use.
#include "display/tests/TestWindow.h"
#undef None

namespace tv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPlugin = "libavfile_brio.so";
constexpr int kWidth = 352;
constexpr int kHeight = 288;

// The group side of a channel, with a clock the test moves by hand.
class TestHost : public ChannelHost {
  public:
    struct Delivered {
        int channel;
        int length;
        uint64_t time;
        std::vector<uint8_t> bytes;
    };

    uint64_t Clock() const override { return clock.load(); }
    FrameMode GetFrameMode() const override { return frameMode.load(); }
    bool KeyFramesOnly(int /*channel*/) const override { return keyFramesOnly.load(); }
    void DeliverInfoFrame(int channel, const uint8_t* data, int length, uint64_t time) override {
        std::lock_guard lock(mutex);
        delivered.push_back({channel, length, time, std::vector<uint8_t>(data, data + length)});
    }
    void PictureSizeChanged(int /*channel*/) override { ++sizeChanges; }

    std::vector<Delivered> Deliveries() {
        std::lock_guard lock(mutex);
        return delivered;
    }

    std::atomic<uint64_t> clock{0};
    std::atomic<tv::FrameMode> frameMode{FrameMode::kForward};
    std::atomic<bool> keyFramesOnly{false};
    std::atomic<int> sizeChanges{0};
    std::mutex mutex;
    std::vector<Delivered> delivered;
};

std::optional<uint32_t> KeptFrameNumber(CPlayer& player) {
    std::optional<uint32_t> number;
    if (player.Video() == nullptr) {
        return number;
    }
    player.Video()->WithPicture([&](const YuvView& p) {
        number = mkcard::TestPattern::ReadFrameNumber(p.y, p.width, {0, 0, p.width, p.height});
    });
    return number;
}

struct FileCloser {
    void operator()(FILE* file) const {
        std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory): the deleter owns it
    }
};

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Pops every frame of a queue: (type, length, time).
std::vector<FrameHeader> Drain(FrameQueue& queue,
                               std::vector<std::vector<uint8_t>>* bytes = nullptr) {
    std::vector<FrameHeader> headers;
    std::vector<uint8_t> buffer(1 << 20);
    FrameHeader header;
    while (queue.Pop(&header, buffer.data(), buffer.size()) != FrameQueue::PopResult::kEmpty) {
        headers.push_back(header);
        if (bytes != nullptr) {
            bytes->emplace_back(buffer.begin(), buffer.begin() + header.length);
        }
    }
    return headers;
}

// Polls until done() or the deadline; true when done.
template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Channel players over real recordings read by the real plug-in.
class ChannelPlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("TARNVIEW_DISPLAY", "x11", 1);  // software ports: no GL context needed
        manager_ = std::make_unique<CAVFileMgr>();
        manager_->LoadAll(std::string(TARNVIEW_DIST_DIR) + "/");
    }
    static void TearDownTestSuite() { manager_.reset(); }

    void SetUp() override {
        ASSERT_EQ(manager_->Count(), 1u) << "plug-in not found below " << TARNVIEW_DIST_DIR;
        WaterMarkText::DisplaySwitch() = 0;
    }

    mkcard::RecordingPlan Plan(int seconds) {
        mkcard::RecordingPlan plan;
        const int64_t start = mkcard::CardLayout::BaseTime();
        plan.path = folder_ / mkcard::RecordingName::FormA(0, start, 0, 25);
        plan.startTime = start;
        plan.seconds = seconds;
        plan.width = kWidth;
        plan.height = kHeight;
        return plan;
    }

    // Writes the recording and opens a player on it (window 0: pictures are only kept).
    std::unique_ptr<CPlayer> OpenPlayer(const mkcard::RecordingPlan& plan, HWND window = 0,
                                        const CAVFileMgr* manager = nullptr) {
        manifest_ = mkcard::RecordingWriter::Write(plan, true);
        auto player = std::make_unique<CPlayer>(&host_, 0);
        FileRecord record{};
        std::snprintf(record.path, sizeof record.path, "%s", plan.path.c_str());
        const int result =
            manager != nullptr
                ? player->Open(*manager, nullptr, 0, &record, window, nullptr, 0, 0)
                : player->Open(*manager_, kPlugin, 0, &record, window, nullptr, 0, 0);
        EXPECT_EQ(result, 0);
        return result == 0 ? std::move(player) : nullptr;
    }

    // A two-second recording with a key frame every ten frames, read to its end with nothing
    // left queued, ready to step back through its key frames.
    std::unique_ptr<CPlayer> OpenAtEnd() {
        mkcard::RecordingPlan plan = Plan(2);
        plan.keyInterval = 10;
        auto player = OpenPlayer(plan);
        if (player) {
            player->ReadFrames(100000, false, false);
            player->ClearQueues();
        }
        return player;
    }

    // Time stamp the plug-in gives video frame n.
    uint64_t FrameTime(const CPlayer& player, uint32_t n) const {
        const RecordFileInfo& info = player.Info();
        return info.startUs + (info.stopUs - info.startUs) * n / manifest_.videoFrames;
    }

    // Payload of video frame n as written.
    const std::vector<uint8_t>& VideoPayload(uint32_t n) const {
        for (const mkcard::ChunkRecord& chunk : manifest_.chunks) {
            if (chunk.id[2] == 'd' && chunk.id[3] == 'c' && chunk.frame == n) {
                return chunk.payload;
            }
        }
        static const std::vector<uint8_t> none;
        return none;
    }

    static std::unique_ptr<CAVFileMgr> manager_;
    TempFolder folder_;
    TestHost host_;
    mkcard::RecordingManifest manifest_;
};

std::unique_ptr<CAVFileMgr> ChannelPlayerTest::manager_;

TEST_F(ChannelPlayerTest, OpenFailsWithThePluginsCodeAndReportsTheDefaultSize) {
    CPlayer player(&host_, 0);
    FileRecord record{};
    std::snprintf(record.path, sizeof record.path, "%s", (folder_ / "missing.avi").c_str());
    EXPECT_NE(player.Open(*manager_, kPlugin, 0, &record, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(player.File(), nullptr);
    int width = 0;
    int height = 0;
    player.GetVideoSize(&width, &height);
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 288);
    // Nothing to capture from: no decoder.
    EXPECT_EQ(player.Video(), nullptr);
    // Reading a closed player ends it instead of crashing.
    player.ReadFrames(1, false, false);
    EXPECT_TRUE(player.Ended());
    EXPECT_FALSE(player.ReadFirstGPSInfo(10, nullptr));
}

TEST_F(ChannelPlayerTest, KeyFrameFirstSkipsLeadingPFramesAndThenTakesEverything) {
    mkcard::RecordingPlan plan = Plan(2);
    plan.keyInterval = 10;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    // Leave the file at frame 1, a P-frame: the reading starts with P-frames 1-9.
    player->ReadFrames(1, false, false);
    player->ClearQueues();

    player->ReadFrames(4, true, false);
    const std::vector<FrameHeader> video = Drain(player->VideoQueue());
    const std::vector<FrameHeader> audio = Drain(player->AudioQueue());
    ASSERT_FALSE(video.empty());
    EXPECT_EQ(video[0].type, AVFILE_FRAME_KEY);
    EXPECT_EQ(video[0].time, FrameTime(*player, 10));
    // From the key frame on every pair is taken, P-frames and audio included.
    EXPECT_EQ(video.size() + audio.size(), 4u);
    if (video.size() > 1) {
        EXPECT_EQ(video[1].type, AVFILE_FRAME_VIDEO);
    }
    EXPECT_FALSE(player->Ended());
}

TEST_F(ChannelPlayerTest, KeyFramesOnlyTakesKeyAndInformationFramesAndNoAudio) {
    mkcard::RecordingPlan plan = Plan(3);
    plan.keyInterval = 10;
    plan.info = mkcard::InfoMode::GpsAccel;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    ASSERT_GT(manifest_.infoChunks, 0u);
    const int wanted = static_cast<int>(manifest_.keyFrames + manifest_.infoChunks);
    player->ReadFrames(wanted, false, true);
    EXPECT_FALSE(player->Ended());
    const std::vector<FrameHeader> queued = Drain(player->VideoQueue());
    ASSERT_EQ(queued.size(), static_cast<size_t>(wanted));
    uint32_t keys = 0;
    uint32_t infos = 0;
    for (const FrameHeader& h : queued) {
        EXPECT_TRUE(h.type == AVFILE_FRAME_KEY || h.type == AVFILE_FRAME_INFO) << h.type;
        keys += h.type == AVFILE_FRAME_KEY ? 1 : 0;
        infos += h.type == AVFILE_FRAME_INFO ? 1 : 0;
    }
    EXPECT_EQ(keys, manifest_.keyFrames);
    EXPECT_EQ(infos, manifest_.infoChunks);
    EXPECT_EQ(player->AudioQueue().Count(), 0u);

    // Nothing more to take: the reading ends.
    player->ReadFrames(1, false, true);
    EXPECT_TRUE(player->Ended());
}

TEST_F(ChannelPlayerTest, BackwardKeyFrameReadEndsAtTheFirstKeyFrame) {
    auto player = OpenAtEnd();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->Ended());
    std::vector<uint64_t> times;
    for (int i = 0; i < 10 && (times.empty() || !player->Ended()); ++i) {
        player->ReadBackwardKeyFrame();
        const std::vector<FrameHeader> queued = Drain(player->VideoQueue());
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, AVFILE_FRAME_KEY);
        times.push_back(queued[0].time);
        EXPECT_EQ(player->Ended(), queued[0].time <= player->FirstFrameTime());
    }
    EXPECT_EQ(times, (std::vector<uint64_t>{FrameTime(*player, 40), FrameTime(*player, 30),
                                            FrameTime(*player, 20), FrameTime(*player, 10),
                                            FrameTime(*player, 0)}));
    // At the start there is nothing earlier: the channel stays ended and reads nothing more.
    player->ReadBackwardKeyFrame();
    EXPECT_TRUE(player->Ended());
    EXPECT_EQ(player->VideoQueue().Count(), 0u);
}

TEST_F(ChannelPlayerTest, PreviousKeyFrameBeforeQueuesNothingAndStopsAtTheStart) {
    auto player = OpenAtEnd();
    ASSERT_TRUE(player);
    // Key frames 40 and 30 lie at or after the time asked; 20 is the first one before it.
    EXPECT_EQ(player->PreviousKeyFrameBefore(FrameTime(*player, 30)), FrameTime(*player, 20));
    EXPECT_EQ(player->VideoQueue().Count(), 0u);
    EXPECT_EQ(player->PreviousKeyFrameBefore(player->FirstFrameTime()), std::nullopt);
}

TEST_F(ChannelPlayerTest, NoKeyFrameBeforeTheStartLeavesTheReadingWhereItWas) {
    mkcard::RecordingPlan plan = Plan(2);
    plan.keyInterval = 10;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    player->ReadFrames(12, false, false);
    const size_t queued = player->VideoQueue().Count();
    for (const uint64_t time : {player->FirstFrameTime(), player->FirstFrameTime() - 1000}) {
        EXPECT_EQ(player->PreviousKeyFrameBefore(time), std::nullopt);
    }
    EXPECT_EQ(player->VideoQueue().Count(), queued);
    // Reading goes on behind the queued frames: every video frame comes once, in order.
    player->ReadFrames(12, false, false);
    std::vector<uint64_t> times;
    for (const FrameHeader& header : Drain(player->VideoQueue())) {
        if (header.type != AVFILE_FRAME_INFO) {
            times.push_back(header.time);
        }
    }
    ASSERT_FALSE(times.empty());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i], FrameTime(*player, static_cast<uint32_t>(i))) << "frame " << i;
    }
}

TEST_F(ChannelPlayerTest, FirstGpsBlockNeedsReadsAndAGpsRecording) {
    mkcard::RecordingPlan plan = Plan(2);
    plan.info = mkcard::InfoMode::GpsAccel;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    _tagAVFILEGPSInfo_S gps{};
    EXPECT_FALSE(player->ReadFirstGPSInfo(0, &gps));
    EXPECT_EQ(gps.valid, 0);
    EXPECT_TRUE(player->ReadFirstGPSInfo(500, &gps));
    EXPECT_NE(gps.valid, 0);
    // Copied out: the packed record's doubles are not aligned for a reference.
    const double latitude = gps.latitude;
    const double longitude = gps.longitude;
    EXPECT_NE(latitude, 0.0);
    EXPECT_NE(longitude, 0.0);
    EXPECT_EQ(player->VideoQueue().Count(), 0u);  // nothing queued

    mkcard::RecordingPlan quiet = Plan(2);
    quiet.path = folder_ / mkcard::RecordingName::FormA(1, quiet.startTime, 0, 25);
    auto silent = OpenPlayer(quiet);
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->ReadFirstGPSInfo(500, &gps));
}

TEST_F(ChannelPlayerTest, AllInformationFramesGoToTheHostAndNothingIsQueued) {
    mkcard::RecordingPlan plan = Plan(3);
    plan.info = mkcard::InfoMode::GpsAccel;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    player->ReadAllInfoFrames();
    const std::vector<TestHost::Delivered> delivered = host_.Deliveries();
    EXPECT_EQ(delivered.size(), manifest_.infoChunks);
    for (size_t i = 1; i < delivered.size(); ++i) {
        EXPECT_GT(delivered[i].time, delivered[i - 1].time);
    }
    EXPECT_EQ(player->VideoQueue().Count(), 0u);
    EXPECT_EQ(player->AudioQueue().Count(), 0u);
    EXPECT_FALSE(player->Ended());
}

TEST_F(ChannelPlayerTest, VoiceChunksAreQueuedAsSingleVoiceFrames) {
    mkcard::RecordingPlan plan = Plan(1);
    plan.audio = mkcard::AudioCodec::VoiceAdpcm;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    player->ReadFrames(1000, false, false);
    std::vector<std::vector<uint8_t>> bytes;
    const std::vector<FrameHeader> audio = Drain(player->AudioQueue(), &bytes);
    ASSERT_GE(audio.size(), manifest_.audioChunks[1]);
    for (size_t i = 0; i < audio.size(); ++i) {
        ASSERT_GE(bytes[i].size(), 4u);
        EXPECT_EQ(bytes[i][0], 0x00);
        EXPECT_EQ(bytes[i][1], 0x01);
        EXPECT_EQ(bytes[i].size(), 4 + 2 * size_t{bytes[i][2]});
        EXPECT_EQ(audio[i].type, AVFILE_FRAME_AUDIO);
        EXPECT_EQ(audio[i].time, 0u);  // audio carries no time stamp
    }
}

TEST_F(ChannelPlayerTest, FullAudioQueueIsTrimmedToFiftyFramesAndTakesTheChunk) {
    mkcard::RecordingPlan plan = Plan(4);
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->AudioQueue().Setup(60, CPlayer::kAudioQueueBytes));
    std::vector<uint32_t> counts;
    while (!player->Ended() && counts.size() < 2000) {
        player->ReadFrames(1, false, false);
        counts.push_back(player->AudioQueue().Count());
    }
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 60u);
    const auto full = std::find(counts.begin(), counts.end(), 60u);
    const auto trimmed = std::find(full, counts.end(), 51u);
    EXPECT_NE(trimmed, counts.end()) << "the chunk after the 60th was not queued behind 50";
}

TEST_F(ChannelPlayerTest, AudioSubChannelSelectsTheChunksRead) {
    mkcard::RecordingPlan plan = Plan(1);
    plan.composite = true;
    plan.cameras = 2;
    plan.audioChannels = 2;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    player->SetAudioSubChannel(1);
    player->SetAudioSubChannel(5);  // ignored
    player->ReadFrames(100000, false, false);
    std::vector<std::vector<uint8_t>> bytes;
    Drain(player->AudioQueue(), &bytes);
    std::vector<std::vector<uint8_t>> second;
    for (const mkcard::ChunkRecord& chunk : manifest_.chunks) {
        if (chunk.id[1] == '2' && chunk.id[2] == 'w') {
            second.push_back(chunk.payload);
        }
    }
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(bytes, second);
}

TEST_F(ChannelPlayerTest, SoundOnEmptiesTheQueueAtNormalRateAndSurvivesRateChanges) {
    auto player = OpenPlayer(Plan(2));
    ASSERT_TRUE(player);
    player->ReadFrames(40, false, false);
    ASSERT_GT(player->AudioQueue().Count(), 0u);

    // At another rate the sound is only marked on; the queue stays.
    player->SoundOn(false, host_.clock);
    EXPECT_TRUE(player->IsSoundOn());
    EXPECT_GT(player->AudioQueue().Count(), 0u);
    player->SoundOff();
    EXPECT_FALSE(player->IsSoundOn());

    player->SoundOn(true, player->FirstFrameTime());
    EXPECT_TRUE(player->IsSoundOn());
    EXPECT_EQ(player->AudioQueue().Count(), 0u);  // audio frames carry time 0
    player->RateChanged(false);
    EXPECT_TRUE(player->IsSoundOn());
    player->RateChanged(true);
    player->PauseSound(true);
    player->PauseSound(false);
    EXPECT_TRUE(player->IsSoundOn());

    // A started and stopped channel leaves its sound off.
    player->Start();
    player->Stop();
    EXPECT_FALSE(player->IsSoundOn());
}

// Nothing plays the audio of a channel whose sound is off: its queue does not keep it, so the
// ring's resident part stays small however long the channel plays.
TEST_F(ChannelPlayerTest, AChannelWithoutSoundKeepsItsAudioRingSmall) {
    mkcard::RecordingPlan plan = Plan(20);
    plan.width = 176;
    plan.height = 144;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    ASSERT_FALSE(player->IsSoundOn());
    host_.clock = player->FirstFrameTime() + 30000000;  // every picture is due
    player->Start();
    ASSERT_TRUE(WaitFor([&] { return player->Ended(); }, 20000ms));
    player->Stop();
    // 20 s of 8 kHz audio is 160 000 bytes; a kept queue would have touched them all.
    EXPECT_LT(player->AudioQueue().TouchedBytes(), 40000u);
}

TEST_F(ChannelPlayerTest, FirstPictureThenBmpMatchesFfmpegsOwnDecode) {
    auto player = OpenPlayer(Plan(1));
    ASSERT_TRUE(player);
    int width = -1;
    int height = -1;
    player->GetVideoSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    player->FirstPicture();
    EXPECT_EQ(KeptFrameNumber(*player), 0u);
    player->GetVideoSize(&width, &height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(host_.sizeChanges.load(), 1);

    const std::filesystem::path bmp = folder_ / "first.bmp";
    ASSERT_TRUE(player->Video()->CaptureBMP(bmp.string()));
    const std::vector<uint8_t> file = ReadAll(bmp);
    ASSERT_EQ(file.size(), 304182u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), 304182u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 18), 352u);
    EXPECT_EQ(Le32(file, 22), 288u);

    // FFmpeg's own decode of frame 0 and its own conversion to BGR.
    const std::vector<uint8_t>& payload = VideoPayload(0);
    ASSERT_FALSE(payload.empty());
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    ASSERT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    std::vector<uint8_t> input(payload);
    input.resize(payload.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = input.data();
    packet->size = static_cast<int>(payload.size());
    ASSERT_EQ(avcodec_send_packet(context, packet), 0);
    avcodec_send_packet(context, nullptr);
    AVFrame* frame = av_frame_alloc();
    ASSERT_EQ(avcodec_receive_frame(context, frame), 0);
    std::vector<uint8_t> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
    SwsContext* sws =
        sws_getContext(kWidth, kHeight, static_cast<AVPixelFormat>(frame->format), kWidth, kHeight,
                       AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    ASSERT_NE(sws, nullptr);
    uint8_t* planes[] = {bgr.data()};
    const int strides[] = {kWidth * 3};
    sws_scale(sws, frame->data, frame->linesize, 0, kHeight, planes, strides);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);

    // The file's first row is the picture's bottom row.
    const size_t rowSize = 1056;
    int worst = 0;
    uint64_t total = 0;
    for (int row = 0; row < kHeight; ++row) {
        const uint8_t* fileRow = file.data() + 54 + rowSize * (kHeight - 1 - row);
        const uint8_t* ffRow = bgr.data() + static_cast<size_t>(kWidth) * 3 * row;
        for (int i = 0; i < kWidth * 3; ++i) {
            const int d = std::abs(int{fileRow[i]} - int{ffRow[i]});
            worst = std::max(worst, d);
            total += static_cast<uint64_t>(d);
        }
    }
    const double mean = static_cast<double>(total) / (kWidth * kHeight * 3.0);
    EXPECT_LE(mean, 1.5);
    EXPECT_LE(worst, 8) << "mean " << mean;
    RecordProperty("bmp_mean_difference", std::to_string(mean));
    RecordProperty("bmp_worst_difference", std::to_string(worst));

    // JPEG of the same picture.
    const std::filesystem::path jpg = folder_ / "first.jpg";
    ASSERT_TRUE(player->Video()->CaptureJPEG(jpg.string()));
    const std::unique_ptr<FILE, FileCloser> in(std::fopen(jpg.c_str(), "rb"));
    ASSERT_NE(in, nullptr);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in.get());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 352u);
    EXPECT_EQ(info.image_height, 288u);
    EXPECT_EQ(info.num_components, 3);
    jpeg_destroy_decompress(&info);
}

TEST_F(ChannelPlayerTest, SeekShowsThePictureThereAndRestartsAtItsKeyFrame) {
    mkcard::RecordingPlan plan = Plan(3);
    plan.keyInterval = 25;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    player->Seek(FrameTime(*player, 30));
    const std::optional<uint32_t> shown = KeptFrameNumber(*player);
    ASSERT_TRUE(shown.has_value());
    EXPECT_GE(*shown, 25u);
    EXPECT_LE(*shown, 27u);
    EXPECT_EQ(player->VideoQueue().Count(), 0u);
    EXPECT_EQ(player->AudioQueue().Count(), 0u);
    player->ReadFrames(1, false, false);
    EXPECT_EQ(player->OldestVideoTime(), FrameTime(*player, 25));
}

TEST_F(ChannelPlayerTest, FrameLongerThanTheFrameBufferIsDroppedWithoutCopying) {
    auto player = OpenPlayer(Plan(1));
    ASSERT_TRUE(player);
    FrameQueue& queue = player->VideoQueue();
    std::vector<uint8_t> bytes(CPlayer::kFrameBufferSize + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 13);
    }
    FrameHeader header;
    header.type = AVFILE_FRAME_INFO;
    header.time = 1000;
    header.length = static_cast<int32_t>(bytes.size());
    ASSERT_TRUE(queue.Push(header, bytes.data()));  // one byte too long
    header.time = 2000;
    header.length = static_cast<int32_t>(CPlayer::kFrameBufferSize);
    ASSERT_TRUE(queue.Push(header, bytes.data()));  // exactly the buffer

    EXPECT_FALSE(player->DecodeStep());
    EXPECT_EQ(queue.Count(), 1u);
    EXPECT_TRUE(host_.Deliveries().empty());
    EXPECT_FALSE(player->DecodeStep());
    const std::vector<TestHost::Delivered> delivered = host_.Deliveries();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].time, 2000u);
    EXPECT_EQ(delivered[0].length, static_cast<int>(CPlayer::kFrameBufferSize));
    EXPECT_TRUE(std::equal(delivered[0].bytes.begin(), delivered[0].bytes.end(), bytes.begin()));
}

TEST_F(ChannelPlayerTest, CorruptFramesLeaveTheLastPicture) {
    auto player = OpenPlayer(Plan(1));
    ASSERT_TRUE(player);
    player->FirstPicture();
    ASSERT_EQ(KeptFrameNumber(*player), 0u);
    player->ClearQueues();
    // A key frame whose slice data is noise, and one cut short after its parameter sets.
    std::vector<uint8_t> noise = VideoPayload(0);  // copied, then spoilt
    for (size_t i = noise.size() / 2; i < noise.size(); ++i) {
        noise[i] = static_cast<uint8_t>(i * 131);
    }
    const std::vector<uint8_t> cut(VideoPayload(0).begin(), VideoPayload(0).begin() + 40);
    for (int i = 0; i < 3; ++i) {
        for (const std::vector<uint8_t>* frame : {&std::as_const(noise), &cut}) {
            FrameHeader header;
            header.type = AVFILE_FRAME_KEY;
            header.time = player->FirstFrameTime();
            header.length = static_cast<int32_t>(frame->size());
            ASSERT_TRUE(player->VideoQueue().Push(header, frame->data()));
        }
    }
    while (player->VideoQueue().Count() > 0) {
        player->DecodeStep();
    }
    EXPECT_EQ(KeptFrameNumber(*player), 0u);
    int width = 0;
    int height = 0;
    player->GetVideoSize(&width, &height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
}

TEST_F(ChannelPlayerTest, DecodingThreadShowsPicturesAsTheClockReachesThem) {
    mkcard::RecordingPlan plan = Plan(2);
    plan.info = mkcard::InfoMode::Gps;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    const uint64_t start = player->FirstFrameTime();
    // A picture is shown once the clock is within half a tick of it.
    auto lastDue = [&](uint64_t clock) {
        uint32_t n = 0;
        while (n + 1 < manifest_.videoFrames && FrameTime(*player, n + 1) <= clock + 5000) {
            ++n;
        }
        return n;
    };

    // Before the clock reaches the recording, the first picture still shows at once.
    host_.clock = start - 1000000;
    player->Start();
    EXPECT_TRUE(player->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == 0u; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(KeptFrameNumber(*player), 0u);

    host_.clock = start + 500000;
    const uint32_t half = lastDue(host_.clock);
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == half; }))
        << "shows " << KeptFrameNumber(*player).value_or(9999) << ", expected " << half;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(KeptFrameNumber(*player), half);  // nothing later than due

    // Information frames up to the clock have reached the host, in time order.
    const std::vector<TestHost::Delivered> delivered = host_.Deliveries();
    ASSERT_FALSE(delivered.empty());
    EXPECT_LE(delivered.back().time, host_.clock.load() + 50000);

    // Past the end: every picture is shown and the channel ends.
    host_.clock = start + 10000000;
    ASSERT_TRUE(WaitFor([&] { return player->Ended(); }));
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == manifest_.videoFrames - 1; }));
    player->Stop();
    EXPECT_FALSE(player->IsRunning());
}

void CountDraw(int32_t, AVSHOW_DrawContext*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
               int32_t, void* user) {
    ++*static_cast<std::atomic<int>*>(user);
}

TEST_F(ChannelPlayerTest, WaitingChannelRedrawsItsLastPicture) {
    if (!test::HaveDisplay()) {
        GTEST_SKIP() << "no X display";
    }
    test::TestWindow window(kWidth, kHeight);
    ASSERT_TRUE(window.Valid());
    auto player = OpenPlayer(Plan(1), window.Id());
    ASSERT_TRUE(player);
    std::atomic<int> draws{0};
    AVSHOW_DWSetDisplayCB(player->Draw().Port(), &draws, &CountDraw);
    // The clock stands at the second picture.
    host_.clock = FrameTime(*player, 1);
    player->Start();
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == 1u; }));
    // The clock stands: nothing more is due, and the last picture is drawn again.
    const int shown = draws.load();
    ASSERT_TRUE(WaitFor([&] { return draws.load() > shown; }, 3000ms));
    EXPECT_EQ(KeptFrameNumber(*player), 1u);
    player->Stop();
}

// Each picture as the display draws it: the frame number burnt into it and the clock then.
struct DrawLog {
    const TestHost* host = nullptr;
    std::mutex mutex;
    std::vector<std::pair<uint32_t, uint64_t>> shown;
};

void LogDraw(int32_t, AVSHOW_DrawContext* context, int32_t, int32_t, int32_t, int32_t, int32_t,
             int32_t, int32_t, void* user) {
    auto* log = static_cast<DrawLog*>(user);
    const uint64_t clock = log->host->Clock();
    if (context == nullptr || context->pixels == nullptr || context->width <= 0 ||
        context->height <= 0) {
        return;
    }
    // The counter is white on black: green reads as luma.
    std::vector<uint8_t> luma(static_cast<size_t>(context->width) * context->height);
    for (int row = 0; row < context->height; ++row) {
        const uint8_t* line = context->pixels + static_cast<ptrdiff_t>(row) * context->stride;
        for (int col = 0; col < context->width; ++col) {
            luma[static_cast<size_t>(row) * context->width + col] = line[4 * col + 1];
        }
    }
    const std::optional<uint32_t> number = mkcard::TestPattern::ReadFrameNumber(
        luma.data(), context->width, {0, 0, context->width, context->height});
    if (number) {
        std::lock_guard lock(log->mutex);
        log->shown.emplace_back(*number, clock);
    }
}

TEST_F(ChannelPlayerTest, HeavyKeyFramesAreShownAtTheirTime) {
    if (!test::HaveDisplay()) {
        GTEST_SKIP() << "no X display";
    }
    test::TestWindow window(kWidth, kHeight);
    ASSERT_TRUE(window.Valid());
    // Camera-like pictures whose key frames cost many times a predicted frame to decode.
    mkcard::RecordingPlan plan = Plan(4);
    plan.content = mkcard::VideoContent::Camera;
    plan.keyFrameWeight = 8;
    plan.audio = mkcard::AudioCodec::None;
    auto player = OpenPlayer(plan, window.Id());
    ASSERT_TRUE(player);
    DrawLog log;
    log.host = &host_;
    AVSHOW_DWSetDisplayCB(player->Draw().Port(), &log, &LogDraw);

    // The clock starts once the first picture is up and then moves as the group's does: by the
    // wall time, once a tick.
    const uint64_t start = player->FirstFrameTime();
    host_.clock = start;
    player->Start();
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == 0u; }));
    std::atomic<bool> running{true};
    std::thread clock([&] {
        const auto began = std::chrono::steady_clock::now();
        while (running) {
            std::this_thread::sleep_for(10ms);
            const auto played = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - began);
            host_.clock = start + static_cast<uint64_t>(played.count());
        }
    });
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) >= 60u; }, 10000ms));
    running = false;
    clock.join();
    player->Stop();

    constexpr int64_t kTickUs = 10000;
    constexpr int64_t kFrameUs = 40000;
    std::lock_guard lock(log.mutex);
    int keyFrames = 0;
    for (const auto& [number, at] : log.shown) {
        if (number == 0) {
            continue;  // shown before the clock started
        }
        const int64_t late =
            static_cast<int64_t>(at) - static_cast<int64_t>(FrameTime(*player, number));
        // No picture comes early: the clock has reached it to within half a tick.
        EXPECT_GE(late, -kTickUs) << "frame " << number << " early";
        // A key frame decoded only once due would be late by its decoding time; decoded ahead
        // it is on time (a frame period leaves room for a busy machine).
        if (number % 25 == 0) {
            ++keyFrames;
            EXPECT_LT(late, kFrameUs) << "key frame " << number << " late";
        }
    }
    EXPECT_GE(keyFrames, 2);
}

TEST_F(ChannelPlayerTest, BackwardKeyFramesOnlyShowsEarlierKeyFramesAsTheClockFalls) {
    mkcard::RecordingPlan plan = Plan(2);
    plan.keyInterval = 10;
    plan.audio = mkcard::AudioCodec::None;
    auto player = OpenPlayer(plan);
    ASSERT_TRUE(player);
    ASSERT_EQ(manifest_.infoChunks, 0u);
    host_.frameMode = FrameMode::kBackward;
    host_.keyFramesOnly = true;
    player->ReadFrames(43, false, false);  // the reader stands at frame 43
    host_.clock = FrameTime(*player, 40);
    player->Start();
    // The first picture is taken at once: the previous key frame from the reader.
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == 40u; }));
    // Backward, a key frame is due once the clock has fallen below it.
    host_.clock = FrameTime(*player, 15);
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == 20u; }));
    host_.clock = FrameTime(*player, 0) - 1;
    ASSERT_TRUE(WaitFor([&] { return player->Ended(); }));
    ASSERT_TRUE(WaitFor([&] { return KeptFrameNumber(*player) == 0u; }));
    // At the start it stays ended, for the group to close it.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(player->Ended());
    EXPECT_EQ(KeptFrameNumber(*player), 0u);
    player->Stop();
}

// Magenta pixels of the window: the overlay text of slot 5 as shown on the screen.
int TextPixels(test::TestWindow& window) {
    const std::vector<uint32_t> pixels = window.Grab();
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
        return test::ColourDistance(p, 0xFF00FF) < 24;
    }));
}

TEST_F(ChannelPlayerTest, WaterMarkSlotIsEmptiedWhenTheSwitchIsOffAndKeptForAFileWithoutMark) {
    if (!test::HaveDisplay()) {
        GTEST_SKIP() << "no X display";
    }
    test::TestWindow window(kWidth, kHeight, 0x000000);
    ASSERT_TRUE(window.Valid());
    auto player = OpenPlayer(Plan(1), window.Id());
    ASSERT_TRUE(player);
    player->Draw().SetOSDText(5, "MMMMMMMM", 20, 10, 0, 0xff00ff);

    // Switch on, recording without a watermark: the slot keeps its text.
    WaterMarkText::DisplaySwitch() = 1;
    player->FirstPicture();
    ASSERT_EQ(KeptFrameNumber(*player), 0u);
    EXPECT_GT(TextPixels(window), 50);

    // Switch off: the next decoded frame empties the slot.
    WaterMarkText::DisplaySwitch() = 0;
    ASSERT_TRUE(player->DecodeStep());
    EXPECT_EQ(TextPixels(window), 0);
}

// Pixels that differ between two grabs of the same picture, sorted by the text colour they are
// nearest to.
struct TextColours {
    int white = 0;
    int red = 0;
};

TextColours ChangedPixels(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    TextColours colours;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (test::ColourDistance(before[i], after[i]) < 40) {
            continue;
        }
        const int white = test::ColourDistance(after[i], 0xFFFFFF);
        const int red = test::ColourDistance(after[i], 0xFF0000);
        if (std::min(white, red) < 100) {
            ++(white < red ? colours.white : colours.red);
        }
    }
    return colours;
}

TEST_F(ChannelPlayerTest, WaterMarkedFrameShowsValidInWhiteAndAnUnmarkedOneUnValidInRed) {
    if (!test::HaveDisplay()) {
        GTEST_SKIP() << "no X display";
    }
    // A plug-in that serves the real one's frames, marking frames 0, 2, 4...
    TempFolder plugins;
    const auto where = plugins.Path() / "plugin/avfile_watermark/libavfile_watermark.so";
    std::filesystem::create_directories(where.parent_path());
    std::filesystem::copy_file(TEST_PLUGIN_WATERMARK, where);
    CAVFileMgr marking;
    marking.LoadAll(plugins.Path().string() + "/");
    ASSERT_EQ(marking.Count(), 1u);

    test::TestWindow window(kWidth, kHeight, 0x000000);
    ASSERT_TRUE(window.Valid());
    auto player = OpenPlayer(Plan(1), window.Id(), &marking);
    ASSERT_TRUE(player);

    // Frames 0 and 1 without the text, then with it.
    WaterMarkText::DisplaySwitch() = 0;
    player->FirstPicture();
    ASSERT_EQ(KeptFrameNumber(*player), 0u);
    const std::vector<uint32_t> plain0 = window.Grab();
    ASSERT_TRUE(player->DecodeStep());
    ASSERT_EQ(KeptFrameNumber(*player), 1u);
    const std::vector<uint32_t> plain1 = window.Grab();

    WaterMarkText::DisplaySwitch() = 1;
    player->ClearQueues();
    player->FirstPicture();
    ASSERT_EQ(KeptFrameNumber(*player), 0u);
    const TextColours valid = ChangedPixels(plain0, window.Grab());
    EXPECT_GT(valid.white, 50) << "\"WaterMark: Valid\" in white, " << valid.red << " red";
    EXPECT_LT(valid.red, valid.white / 4) << valid.red << " red of " << valid.white;

    ASSERT_TRUE(player->DecodeStep());
    ASSERT_EQ(KeptFrameNumber(*player), 1u);
    const TextColours unValid = ChangedPixels(plain1, window.Grab());
    EXPECT_GT(unValid.red, 50) << "\"WaterMark: UnValid\" in red";
    EXPECT_LT(unValid.white, unValid.red / 4) << unValid.white << " white of " << unValid.red;
    WaterMarkText::DisplaySwitch() = 0;
}

}  // namespace
}  // namespace tv
