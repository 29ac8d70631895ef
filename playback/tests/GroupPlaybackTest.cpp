// Playback groups through the real library, plug-in and display library: what the channels
// show against the group clock, watched through each picture's display callback. The timing
// tolerances hold on a loaded two-core machine; they check order and rates, not exact times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "KinemaSession.h"
#include "PeriodFixture.h"
#include "PlaySession.h"
#include "avplay.h"
#include "playback/group/WindowMessagePoster.h"

// Last: Xlib defines None, a name the headers above use.
#include <X11/Xlib.h>

namespace tv {
namespace {

using tarnctl::PlayEvent;
using tarnctl::PlaySession;
using Kind = PlayEvent::Kind;

constexpr uint64_t kSecond = 1000000;
constexpr uint64_t kDueLead = 50000;

void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t ClockOf(AVPLAY_GROUP group) {
    uint64_t clock = 0;
    AVPLAY_GetPlayFullTime(group, &clock);
    return clock;
}

std::vector<PlayEvent> Only(const std::vector<PlayEvent>& events, Kind kind, int channel = -1) {
    std::vector<PlayEvent> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out), [&](const PlayEvent& e) {
        return e.kind == kind && (channel < 0 || e.channel == channel);
    });
    return out;
}

bool IsKeyTime(uint64_t time, uint64_t first) {
    return (time - first) % kSecond == 0;
}

// Speed of the clock against wall time over ms milliseconds.
double ClockSpeed(AVPLAY_GROUP group, int ms) {
    const uint64_t before = ClockOf(group);
    const auto start = std::chrono::steady_clock::now();
    Wait(ms);
    const uint64_t after = ClockOf(group);
    const double wall =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return (static_cast<double>(after) - static_cast<double>(before)) / wall;
}

// Share of consecutive pictures of a channel that are one frame apart.
double ConsecutiveShare(const std::vector<PlayEvent>& pictures) {
    if (pictures.size() < 2) {
        return 0;
    }
    size_t consecutive = 0;
    for (size_t i = 1; i < pictures.size(); ++i) {
        consecutive += pictures[i].time - pictures[i - 1].time == PeriodFixture::kFrameUs;
    }
    return static_cast<double>(consecutive) / static_cast<double>(pictures.size() - 1);
}

class GroupPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
    }

    // Opens the period with a window per channel.
    AVPLAY_GROUP Open(const PeriodFixture& period) {
        EXPECT_EQ(session_.Open(period.Recording(), true), 0);
        EXPECT_TRUE(session_.HasWindows());
        return session_.Group();
    }

    // Waits until count channels have ended, for at most timeoutMs: under a loaded machine
    // (sanitizers, parallel tests) reading and decoding fall behind the clock.
    bool WaitForEnds(size_t count, int timeoutMs = 20000) {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            if (Only(session_.Events(), Kind::kEnd).size() >= count) {
                return true;
            }
            Wait(50);
        }
        return false;
    }

    tarnctl::KinemaSession library_;
    PlaySession session_;
};

TEST_F(GroupPlaybackTest, ChannelsTwoSecondsApartShowTheirPicturesAtTheSameClockTime) {
    const ChannelPlan early{0, 0, 5};
    const ChannelPlan late{1, 2, 3};
    const PeriodFixture period({early, late});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    Wait(3500);
    AVPLAY_Stop(group);

    const auto events = session_.Events();
    for (const ChannelPlan& plan : {early, late}) {
        const auto pictures = Only(events, Kind::kPicture, plan.channel);
        ASSERT_GT(pictures.size(), 20u) << "channel " << plan.channel;
        EXPECT_EQ(pictures.front().time, PeriodFixture::FirstUs(plan));
        // After its first picture a channel never shows a picture before it is due.
        for (size_t i = 1; i < pictures.size(); ++i) {
            EXPECT_GE(pictures[i].clock + kDueLead, pictures[i].time);
            EXPECT_LT(pictures[i].clock, pictures[i].time + 500000) << "too late";
        }
    }
    // The later channel waits with its second picture until the clock reaches its period.
    const auto late_pictures = Only(events, Kind::kPicture, late.channel);
    EXPECT_GE(late_pictures[1].clock + kDueLead, PeriodFixture::FirstUs(late));
    EXPECT_GE(late_pictures[1].wallMs - late_pictures[0].wallMs, 1500);
}

// The clock stands until every channel whose period has begun has drawn its first picture: the
// channels start in step instead of the first pictures arriving late against a running clock.
TEST_F(GroupPlaybackTest, TheClockWaitsForTheFirstPicturesOfTheStart) {
    const std::vector<ChannelPlan> plans{{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {3, 1, 2}};
    const PeriodFixture period(plans);
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    Wait(1500);
    AVPLAY_Stop(group);
    const auto events = session_.Events();
    const uint64_t begin = PeriodFixture::FirstUs(plans[0]);
    for (const ChannelPlan& plan : plans) {
        const auto pictures = Only(events, Kind::kPicture, plan.channel);
        ASSERT_FALSE(pictures.empty()) << "channel " << plan.channel;
        EXPECT_EQ(pictures.front().time, PeriodFixture::FirstUs(plan));
        if (plan.offsetSeconds == 0) {
            EXPECT_EQ(pictures.front().clock, begin) << "channel " << plan.channel;
        }
    }
}

TEST_F(GroupPlaybackTest, RatesMoveTheClockAndChooseKeyFramesOrEveryFrame) {
    const ChannelPlan plan{0, 0, 30};
    const PeriodFixture period({plan});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    Wait(300);

    struct Case {
        int rate;
        double speed;
        bool keyFramesOnly;
    };
    for (const Case& c :
         {Case{1, 2.0, true}, Case{-1, 0.5, false}, Case{7, 8.0, false}, Case{0, 1.0, false}}) {
        AVPLAY_SetPlayRate(group, c.rate);
        // Frames queued before the change are still shown, late, at first.
        Wait(600);
        session_.ClearEvents();
        const double speed = ClockSpeed(group, 1000);
        EXPECT_NEAR(speed, c.speed, c.speed * 0.15) << "rate " << c.rate;
        const auto pictures = Only(session_.Events(), Kind::kPicture, plan.channel);
        ASSERT_FALSE(pictures.empty()) << "rate " << c.rate;
        const bool allKeys = std::all_of(pictures.begin(), pictures.end(), [&](const PlayEvent& e) {
            return IsKeyTime(e.time, PeriodFixture::FirstUs(plan));
        });
        EXPECT_EQ(allKeys, c.keyFramesOnly) << "rate " << c.rate;
        if (!c.keyFramesOnly) {
            EXPECT_GT(ConsecutiveShare(pictures), 0.9) << "rate " << c.rate;
        }
    }
    AVPLAY_Stop(group);
}

TEST_F(GroupPlaybackTest, PauseHoldsTheClockAndTheLastPicture) {
    const PeriodFixture period({{0, 0, 10}});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    Wait(500);
    AVPLAY_Pause(group, 1);
    EXPECT_EQ(AVPLAY_IsPause(group), 1);
    Wait(100);
    const uint64_t held = ClockOf(group);
    session_.ClearEvents();
    Wait(1500);
    EXPECT_EQ(ClockOf(group), held);
    EXPECT_TRUE(Only(session_.Events(), Kind::kPicture).empty());

    // The clock counts from inside the call, which may wait for a channel that is drawing.
    const auto resumed = std::chrono::steady_clock::now();
    AVPLAY_Pause(group, 0);
    Wait(500);
    const uint64_t moved = ClockOf(group) - held;
    // Against the time that really passed: a loaded machine may sleep longer than asked.
    const auto played = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - resumed)
                            .count();
    EXPECT_GT(moved, 300000u);
    EXPECT_LT(moved, static_cast<uint64_t>(played) + 200000u) << "the pause counted";
    AVPLAY_Stop(group);
}

TEST_F(GroupPlaybackTest, PlayModeOneDecodesOneChannelFullyAndTheOthersByKeyFrames) {
    const ChannelPlan full{2, 0, 10};
    const ChannelPlan keyed{3, 0, 10};
    const PeriodFixture period({full, keyed});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_SetPlayMode(group, full.channel, 1);
    AVPLAY_Play(group);
    Wait(300);
    session_.ClearEvents();
    Wait(2000);
    AVPLAY_Stop(group);
    const auto events = session_.Events();
    EXPECT_GT(ConsecutiveShare(Only(events, Kind::kPicture, full.channel)), 0.9);
    const auto keys = Only(events, Kind::kPicture, keyed.channel);
    ASSERT_FALSE(keys.empty());
    for (const PlayEvent& e : keys) {
        EXPECT_TRUE(IsKeyTime(e.time, PeriodFixture::FirstUs(keyed))) << e.time;
    }
}

TEST_F(GroupPlaybackTest, SetPlayTimeBeyondAChannelsEndClampsThatChannel) {
    const ChannelPlan shortPlan{0, 0, 3};
    const ChannelPlan longPlan{1, 0, 8};
    const PeriodFixture period({shortPlan, longPlan});
    AVPLAY_GROUP group = Open(period);
    EXPECT_EQ(AVPLAY_SetPlayTime(group, longPlan.channel, 6), 0);
    EXPECT_EQ(ClockOf(group), PeriodFixture::FirstUs(longPlan) + 6 * kSecond);
    // The seek shows the picture at the long channel's position; the short channel sits at
    // its end, so it ends as soon as the group plays while the other plays on.
    const auto seekPictures = Only(session_.Events(), Kind::kPicture, longPlan.channel);
    ASSERT_FALSE(seekPictures.empty());
    EXPECT_EQ(seekPictures.front().time, PeriodFixture::FirstUs(longPlan) + 6 * kSecond);
    session_.ClearEvents();
    AVPLAY_Play(group);
    Wait(600);
    AVPLAY_Pause(group, 1);
    const auto events = session_.Events();
    const auto ends = Only(events, Kind::kEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front().channel, shortPlan.channel);
    EXPECT_TRUE(Only(events, Kind::kPicture, shortPlan.channel).empty());
    const auto longPictures = Only(events, Kind::kPicture, longPlan.channel);
    ASSERT_FALSE(longPictures.empty());
    EXPECT_GE(longPictures.front().time, PeriodFixture::FirstUs(longPlan) + 6 * kSecond);
    int32_t ms = 0;
    EXPECT_EQ(AVPLAY_GetPlayTime(group, longPlan.channel, &ms), 0);
    EXPECT_GE(ms, 6000);
    AVPLAY_Stop(group);
}

TEST_F(GroupPlaybackTest, SingleStepsShowTheNextPictureAndThePreviousKeyFrame) {
    const ChannelPlan plan{0, 0, 6};
    const PeriodFixture period({plan});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    Wait(1700);
    AVPLAY_Pause(group, 1);
    Wait(200);
    const auto shown = Only(session_.Events(), Kind::kPicture, plan.channel);
    ASSERT_FALSE(shown.empty());
    const uint64_t last = shown.back().time;

    session_.ClearEvents();
    EXPECT_EQ(AVPLAY_PlayOneFrame(group, plan.channel, 2), 1);
    Wait(300);
    auto stepped = Only(session_.Events(), Kind::kPicture, plan.channel);
    ASSERT_EQ(stepped.size(), 1u);
    EXPECT_EQ(stepped.front().time, last + PeriodFixture::kFrameUs);
    EXPECT_EQ(ClockOf(group) + kDueLead, stepped.front().time);

    const uint64_t clock = ClockOf(group);
    session_.ClearEvents();
    EXPECT_EQ(AVPLAY_PlayOneFrame(group, plan.channel, 1), 1);
    Wait(300);
    stepped = Only(session_.Events(), Kind::kPicture, plan.channel);
    ASSERT_FALSE(stepped.empty());
    const uint64_t key = stepped.front().time;
    EXPECT_LT(key, clock);
    EXPECT_TRUE(IsKeyTime(key, PeriodFixture::FirstUs(plan)));
    EXPECT_GT(key + kSecond, clock) << "not the previous key frame";
    EXPECT_EQ(ClockOf(group), key);
    EXPECT_EQ(AVPLAY_IsPause(group), 1);
    AVPLAY_Stop(group);
}

TEST_F(GroupPlaybackTest, EachChannelEndsOnceWhileTheOthersPlayOn) {
    const ChannelPlan shortPlan{4, 0, 2};
    const ChannelPlan longPlan{7, 0, 5};
    const PeriodFixture period({shortPlan, longPlan});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    AVPLAY_SetPlayRate(group, 3);
    Wait(2500);
    AVPLAY_Stop(group);
    const auto events = session_.Events();
    const auto ends = Only(events, Kind::kEnd);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].channel, shortPlan.channel);
    EXPECT_EQ(ends[1].channel, longPlan.channel);
    const auto after = std::count_if(events.begin(), events.end(), [&](const PlayEvent& e) {
        return e.kind == Kind::kPicture && e.channel == longPlan.channel &&
               e.wallMs > ends[0].wallMs;
    });
    EXPECT_GT(after, 0);
    RecordFileInfo info{};
    EXPECT_EQ(AVPLAY_GetFileInfo(group, shortPlan.channel, &info), 0);
    EXPECT_EQ(uint64_t{info.startUs}, 0u);
}

TEST_F(GroupPlaybackTest, AChannelShowsEveryPictureUpToItsLastBeforeItEnds) {
    const ChannelPlan plan{2, 0, 2};
    const PeriodFixture period({plan});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    ASSERT_TRUE(WaitForEnds(1));
    AVPLAY_Stop(group);
    const auto events = session_.Events();
    const auto pictures = Only(events, Kind::kPicture, plan.channel);
    ASSERT_EQ(pictures.size(), 2 * kSecond / PeriodFixture::kFrameUs);
    const uint64_t last = PeriodFixture::FirstUs(plan) + 2 * kSecond - PeriodFixture::kFrameUs;
    EXPECT_EQ(pictures.back().time, last);
    // The last picture keeps its frame period on the screen before the channel closes.
    const auto ends = Only(events, Kind::kEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GE(ends.front().clock, last + PeriodFixture::kFrameUs);
    EXPECT_GE(ends.front().wallMs, pictures.back().wallMs);
}

TEST_F(GroupPlaybackTest, AnInformationFrameOfTwoChannelsAtOneMomentIsDeliveredOnce) {
    const ChannelPlan first{0, 0, 4, mkcard::InfoMode::GpsAccel};
    const ChannelPlan second{1, 0, 4, mkcard::InfoMode::GpsAccel};
    const PeriodFixture period({first, second});
    AVPLAY_GROUP group = Open(period);

    const auto deliveredOnce = [&](const std::vector<PlayEvent>& infos) {
        std::set<uint64_t> times;
        for (const PlayEvent& e : infos) {
            EXPECT_TRUE(times.insert(e.time).second) << "delivered twice: " << e.time;
        }
        return times.size();
    };
    // Read on the caller's thread...
    EXPECT_EQ(AVPLAY_ReadInfoFrame(group), 0);
    EXPECT_EQ(deliveredOnce(Only(session_.Events(), Kind::kInfo)), 4u);

    // ...and while playing, after a seek back to the start: the frame at the start time too.
    session_.ClearEvents();
    AVPLAY_SetPlayTime(group, first.channel, 0);
    AVPLAY_Play(group);
    AVPLAY_SetPlayRate(group, 7);
    EXPECT_TRUE(WaitForEnds(2));
    AVPLAY_Stop(group);
    const auto played = Only(session_.Events(), Kind::kInfo);
    EXPECT_EQ(deliveredOnce(played), 4u);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().time, PeriodFixture::kStartUs) << "the first fix of the period";
}

// Played from the start without a seek, the group delivers the information frame at its
// start time as well.
TEST_F(GroupPlaybackTest, TheInformationFrameAtTheStartTimeIsDelivered) {
    const ChannelPlan plan{0, 0, 3, mkcard::InfoMode::GpsAccel};
    const PeriodFixture period({plan});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_Play(group);
    AVPLAY_SetPlayRate(group, 7);
    EXPECT_TRUE(WaitForEnds(1));
    AVPLAY_Stop(group);
    const auto infos = Only(session_.Events(), Kind::kInfo);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos.front().time, PeriodFixture::kStartUs);
}

TEST_F(GroupPlaybackTest, BackwardPlayRunsByKeyFramesToTheStartAndEndsTheChannel) {
    const ChannelPlan plan{0, 0, 5};
    const PeriodFixture period({plan});
    AVPLAY_GROUP group = Open(period);
    AVPLAY_SetPlayTime(group, plan.channel, 3);
    AVPLAY_SetFrameMode(group, 1);
    session_.ClearEvents();
    AVPLAY_Play(group);
    EXPECT_TRUE(WaitForEnds(1));
    AVPLAY_Stop(group);
    const auto events = session_.Events();
    // The start shows the pictures at its position going forward (the first backward key
    // frame may already follow them when Play returns); backward play follows.
    const auto shown = Only(events, Kind::kPicture, plan.channel);
    const uint64_t position = PeriodFixture::FirstUs(plan) + 3 * kSecond;
    const std::vector<PlayEvent> pictures(
        std::find_if(shown.begin(), shown.end(),
                     [&](const PlayEvent& e) { return e.time < position; }),
        shown.end());
    // Back through the key frames to the first one, which is shown before the channel ends.
    ASSERT_GE(pictures.size(), 2u);
    EXPECT_EQ(pictures.back().time, PeriodFixture::FirstUs(plan));
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_TRUE(IsKeyTime(pictures[i].time, PeriodFixture::FirstUs(plan)));
        if (i > 0) {
            EXPECT_LT(pictures[i].time, pictures[i - 1].time);
        }
    }
    const auto ends = Only(events, Kind::kEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front().channel, plan.channel);
    EXPECT_LT(ClockOf(group), PeriodFixture::FirstUs(plan) + 2 * kSecond);
}

TEST_F(GroupPlaybackTest, TheFirstKeyFramePostsThePictureSizeMessageToTheWindow) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 176, 144, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    const Atom atom = XInternAtom(display, WindowMessagePoster::kAtomName, False);

    const PeriodFixture period({{3, 0, 2}});
    auto recording = period.Recording();
    HWND id = window;
    AVPLAY_GROUP group = nullptr;
    ASSERT_EQ(AVPLAY_OpenFile(nullptr, recording.files.data(), recording.channels.data(), &id, 1,
                              nullptr, 0, 0, &group),
              0);
    constexpr uint32_t kMessage = 0x0401;
    AVPLAY_SetMsgInitDraw(group, window, kMessage);
    AVPLAY_PlayFirstFrame(group);
    AVPLAY_PlayOneFrame(group, 3, 2);
    Wait(300);

    int notices = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == atom) {
            EXPECT_EQ(event.xclient.data.l[0], static_cast<long>(kMessage));
            EXPECT_EQ(event.xclient.data.l[1], 3) << "the channel";
            ++notices;
        }
    }
    EXPECT_EQ(notices, 1) << "one notice for the first size";
    AVPLAY_CloseFile(group);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace tv
