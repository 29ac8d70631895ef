// The group functions of the library interface without playing: argument checks, opening,
// file information, the text forms, the rate table and the refusals inside callbacks.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "KinemaSession.h"
#include "PeriodFixture.h"
#include "avplay.h"
#include "playback/group/CMulPlay.h"

namespace tv {
namespace {

constexpr uint64_t kSecond = 1000000;

// The fixture's one member lives for the whole test, around every library call the test makes.
class GroupInterfaceTest : public ::testing::Test {
  protected:
    tarnctl::KinemaSession library_;
};

// Every group call returns 1 for a null group, except the ones checked separately after the loop.
TEST_F(GroupInterfaceTest, EveryGroupFunctionRefusesANullGroup) {
    AVPLAY_GROUP none = nullptr;
    RecordFileInfo info{};
    char text[160] = {};
    int32_t a = 0;
    int32_t b = 0;
    uint64_t clock = 0;
    std::array<uint8_t, 512> out{};
    RECT rect{};
    // The results are collected into one array so the loop below can report the index of any call
    // that does not return 1.
    const std::array<int32_t, 40> results{AVPLAY_CloseFile(none),
                                          AVPLAY_GetFileInfo(none, 0, &info),
                                          AVPLAY_GetFileInfoEx(none, 0, text),
                                          AVPLAY_GetTerminalInfo(none, 0, out.data()),
                                          AVPLAY_GetIOName(none, 0, out.data()),
                                          AVPLAY_GetVideoSize(none, 0, &a, &b),
                                          AVPLAY_Play(none),
                                          AVPLAY_Stop(none),
                                          AVPLAY_Pause(none, 1),
                                          AVPLAY_PlayOneByOne(none),
                                          AVPLAY_SetPlayRate(none, 1),
                                          AVPLAY_SetMinPlayRate(none, 1),
                                          AVPLAY_SetFrameMode(none, 1),
                                          AVPLAY_SetPlayMode(none, 0, 1),
                                          AVPLAY_PlayOneFrame(none, 0, 2),
                                          AVPLAY_PlayFirstFrame(none),
                                          AVPLAY_GetPlayTime(none, 0, &a),
                                          AVPLAY_GetPlayFullTime(none, &clock),
                                          AVPLAY_SetPlayTime(none, 0, 1),
                                          AVPLAY_SetPlayRect(none, 0, &rect),
                                          AVPLAY_SetMirrorMode(none, 0, 1),
                                          AVPLAY_SetZoom(none, 0, 1, 1, 2),
                                          AVPLAY_SetMosaics(none, 0, 0, 0, 8, 8),
                                          AVPLAY_UpdateMosaics(none, 0, 1),
                                          AVPLAY_SetRClickPt(none, 0, 1, 1),
                                          AVPLAY_SetOffsetStart(none, 0, 1, 1, 1),
                                          AVPLAY_SetOffsetEnd(none, 0, 1, 1),
                                          AVPLAY_SplitScreen(none, 0, 1),
                                          AVPLAY_ShowOSDText(none, -1, 0, "x", 0, 0, 0, 0),
                                          AVPLAY_AdjustedWnd(none),
                                          AVPLAY_SetDisplayCallBack(none, nullptr, nullptr),
                                          AVPLAY_SetMsgInitDraw(none, 0, 0),
                                          AVPLAY_PlaySound(none, 0),
                                          AVPLAY_StopSound(none),
                                          AVPLAY_SetVolume(none, 50),
                                          AVPLAY_SetSplitScreenSound(none, 0, 1),
                                          AVPLAY_CaptureBMP(none, 0, "/tmp/x.bmp"),
                                          AVPLAY_CaptureJPEG(none, 0, "/tmp/x.jpg"),
                                          AVPLAY_ReadInfoFrame(none),
                                          AVPLAY_ReadFirstGPSInfo(none, 0, 10, out.data())};
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], 1) << "function " << i;
    }
    // IsPause returns 0 for a null group, not 1.
    EXPECT_EQ(AVPLAY_IsPause(none), 0);
    EXPECT_EQ(AVPLAY_SetBFrameCallBack(none, nullptr, nullptr), 1);
    EXPECT_EQ(AVPLAY_SetEndCallBack(none, nullptr, nullptr), 1);
    // SetDecCallBack is called with all-null arguments and returns 0.
    EXPECT_EQ(AVPLAY_SetDecCallBack(nullptr, nullptr, nullptr), 0);
}

TEST_F(GroupInterfaceTest, OpeningGivesTheGroupItsBeginAndLengthAndSkipsOpenChannels) {
    // As used here, a plan gives the channel and then its start offset in seconds; late starts 3
    // seconds into the group.
    const ChannelPlan early{0, 0, 6};
    const ChannelPlan late{1, 3, 4};
    const PeriodFixture period({early, late});
    auto recording = period.Recording();
    std::array<HWND, 2> windows{};
    AVPLAY_GROUP group = nullptr;
    // Two zeroed window handles are passed, and a return of 0 means the group is open.
    ASSERT_EQ(AVPLAY_OpenFile(nullptr, recording.files.data(), recording.channels.data(),
                              windows.data(), 2, nullptr, 0, 0, &group),
              0);
    ASSERT_NE(group, nullptr);
    // Opening channel 1 again into the group is skipped and still succeeds.
    AVPLAY_GROUP same = group;
    // Passing a handle that already holds the group opens into that same group; channel 1 is
    // already there, so it is skipped.
    EXPECT_EQ(AVPLAY_OpenFile(nullptr, &recording.files[1], &recording.channels[1], windows.data(),
                              1, nullptr, 0, 0, &same),
              0);
    EXPECT_EQ(same, group);

    RecordFileInfo info{};
    ASSERT_EQ(AVPLAY_GetFileInfo(group, late.channel, &info), 0);
    EXPECT_EQ(uint64_t{info.startUs}, PeriodFixture::FirstUs(late));
    // Channel 5 is in range but was never opened, so it reads back as zeros and still succeeds; 10
    // is out of range and returns 1.
    ASSERT_EQ(AVPLAY_GetFileInfo(group, 5, &info), 0);
    EXPECT_EQ(uint64_t{info.startUs}, 0u) << "an empty slot reads as zeros";
    EXPECT_EQ(AVPLAY_GetFileInfo(group, 10, &info), 1);

    int32_t width = -1;
    int32_t height = -1;
    EXPECT_EQ(AVPLAY_GetVideoSize(group, early.channel, &width, &height), 0);
    EXPECT_EQ(width, 0) << "no picture decoded yet";
    EXPECT_EQ(AVPLAY_GetVideoSize(group, 10, &width, &height), 1);

    // Play time runs from the group's begin, the earlier first frame; the later channel's
    // play time is negative there.
    AVPLAY_Play(group);
    AVPLAY_Pause(group, 1);
    int32_t ms = 0;
    ASSERT_EQ(AVPLAY_GetPlayTime(group, late.channel, &ms), 0);
    EXPECT_LE(ms, -2500);
    AVPLAY_Stop(group);

    char text[160] = {};
    ASSERT_EQ(AVPLAY_GetFileInfoEx(group, early.channel, text), 0);
    // Only the text up to and including its first comma is compared.
    EXPECT_EQ(std::string(text).substr(0, 12), "20263148150,") << text;

    EXPECT_EQ(AVPLAY_CloseFile(group), 0);
}

TEST_F(GroupInterfaceTest, GroupLengthCoversTheLatestEnd) {
    const PeriodFixture period({{0, 0, 6}, {1, 3, 4}});
    auto recording = period.Recording();
    AVPLAY_GROUP group = nullptr;
    ASSERT_EQ(AVPLAY_OpenFile(nullptr, recording.files.data(), recording.channels.data(), nullptr,
                              2, nullptr, 0, 0, &group),
              0);
    // The group begins at the earliest first frame, the fixture's start.
    EXPECT_EQ(group->BeginTime(), PeriodFixture::kStartUs);
    RecordFileInfo early{};
    RecordFileInfo late{};
    AVPLAY_GetFileInfo(group, 0, &early);
    AVPLAY_GetFileInfo(group, 1, &late);
    const uint32_t earlyMs = early.lengthMs;
    const uint32_t lateMs = late.lengthMs;
    // The late channel's length counts from its 3000 ms offset. For example, 6000 ms early and
    // 4000 ms late would give 7000 ms.
    EXPECT_EQ(group->LengthMs(), std::max(earlyMs, 3000 + lateMs));
    AVPLAY_CloseFile(group);
}

TEST_F(GroupInterfaceTest, TextFormOpensTheFilesItNames) {
    const PeriodFixture period({{0, 0, 2}, {1, 0, 2}});
    const auto& files = period.Recording().files;
    // The text form takes its paths as one string separated by semicolons.
    const std::string paths = std::string(files[0].path) + ";" + files[1].path;
    AVPLAY_GROUP group = nullptr;
    ASSERT_EQ(AVPLAY_OpenFileEx("", paths.c_str(), "3;+5x", "0;0", 2, &group), 1)
        << "an empty plug-in name names no plug-in";
    // The channel pieces "3" and "+5x" open channels 3 and 5, as the checks below show.
    ASSERT_EQ(AVPLAY_OpenFileEx("libavfile_brio.so", paths.c_str(), "3;+5x", "0;0", 2, &group), 0);
    RecordFileInfo info{};
    AVPLAY_GetFileInfo(group, 3, &info);
    EXPECT_NE(uint64_t{info.startUs}, 0u);
    AVPLAY_GetFileInfo(group, 5, &info);
    EXPECT_NE(uint64_t{info.startUs}, 0u);
    AVPLAY_CloseFile(group);

    // An empty channel text is one empty piece: channel 0.
    group = nullptr;
    ASSERT_EQ(AVPLAY_OpenFileEx("libavfile_brio.so", files[0].path, "", "", 1, &group), 0);
    AVPLAY_GetFileInfo(group, 0, &info);
    EXPECT_NE(uint64_t{info.startUs}, 0u);
    AVPLAY_CloseFile(group);

    // A null plug-in name is refused.
    EXPECT_EQ(AVPLAY_OpenFileEx(nullptr, paths.c_str(), "0", "0", 1, &group), 1);
    // A count of 17 is refused.
    EXPECT_EQ(AVPLAY_OpenFileEx("libavfile_brio.so", paths.c_str(), "0", "0", 17, &group), 1);
}

TEST_F(GroupInterfaceTest, AFailedOpenClosesTheGroupAndReturnsThePluginsCode) {
    const PeriodFixture period({{0, 0, 2}});
    std::array<FileRecord, 2> files{period.Recording().files[0], FileRecord{}};
    // The second path does not exist, so that channel's open fails after the first has succeeded.
    std::strcpy(files[1].path, "/nonexistent/1_20260314-081500_1025h.avi");
    std::array<int32_t, 2> channels{0, 1};
    AVPLAY_GROUP group = nullptr;
    EXPECT_NE(
        AVPLAY_OpenFile(nullptr, files.data(), channels.data(), nullptr, 2, nullptr, 0, 0, &group),
        0);
    // The failed open leaves no group behind, even though the first channel had opened.
    EXPECT_EQ(group, nullptr);
    // Channel 12 is refused before any file is opened, with code 1.
    channels = {0, 12};
    EXPECT_EQ(
        AVPLAY_OpenFile(nullptr, files.data(), channels.data(), nullptr, 2, nullptr, 0, 0, &group),
        1)
        << "a channel number outside 0-9";
}

// A callback that tries to stop or close its own group is refused instead of hanging.
struct Reentry {
    AVPLAY_GROUP group = nullptr;
    // Carries the three return codes out of the callback to the waiting test.
    std::promise<std::array<int32_t, 3>> results;
    // Read and written only inside the callback, so the promise is given a value just once.
    bool done = false;
};

TEST_F(GroupInterfaceTest, ACallbackCannotStopOrCloseItsOwnGroup) {
    const PeriodFixture period({{0, 0, 1}});
    auto recording = period.Recording();
    Reentry reentry;
    ASSERT_EQ(AVPLAY_OpenFile(nullptr, recording.files.data(), recording.channels.data(), nullptr,
                              1, nullptr, 0, 0, &reentry.group),
              0);
    // The callback runs once play reaches the end and tries three calls on its own group from
    // inside it.
    AVPLAY_SetEndCallBack(reentry.group, &reentry, [](int32_t, void* user) {
        auto* r = static_cast<Reentry*>(user);
        if (!r->done) {
            r->done = true;
            r->results.set_value({AVPLAY_Stop(r->group), AVPLAY_CloseFile(r->group),
                                  AVPLAY_SetPlayTime(r->group, 0, 0)});
        }
    });
    auto future = reentry.results.get_future();
    AVPLAY_Play(reentry.group);
    // Rate setting 7 is used to bring playback to its end.
    AVPLAY_SetPlayRate(reentry.group, 7);
    // The 20-second bound makes a hang fail the test instead of blocking it.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto results = future.get();
    EXPECT_EQ(results, (std::array<int32_t, 3>{1, 1, 1}));
    // Outside the callback, the same close succeeds.
    EXPECT_EQ(AVPLAY_CloseFile(reentry.group), 0);
}

}  // namespace
}  // namespace tv
