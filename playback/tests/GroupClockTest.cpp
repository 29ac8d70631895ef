// The group clock counts played time in the rate and direction it was played in, driven by a
// tick source under the test's control.
#include <gtest/gtest.h>

#include <memory>

#include "ManualTicks.h"
#include "PeriodFixture.h"
#include "playback/group/CMulPlay.h"
#include "playback/group/RateTable.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {
namespace {

constexpr uint32_t kPlayedMs = 400;
// Longer than the clock's wait for the first pictures: the clock starts on this tick.
constexpr uint32_t kStartWaitMs = 1000;

class GroupClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager_.LoadAll(TARNVIEW_FOLDER);
        auto ticks = std::make_unique<ManualTicks>();
        ticks_ = ticks.get();
        group_ = std::make_unique<CMulPlay>(std::move(ticks));
        auto recording = period_.Recording();
        ASSERT_EQ(group_->Open(manager_, nullptr, recording.files.data(), recording.channels.data(),
                               nullptr, 1, nullptr, 0, 0),
                  0);
    }
    void TearDown() override { group_.reset(); }

    // Plays with the clock counting from this moment; the clock's value then.
    uint64_t StartPlaying() {
        group_->Play();
        ticks_->Pass(kStartWaitMs);
        ticks_->Tick();
        return group_->Clock();
    }

    CAVFileMgr manager_;
    const PeriodFixture period_{{{0, 0, 3}}};
    ManualTicks* ticks_ = nullptr;
    std::unique_ptr<CMulPlay> group_;
};

// Time played before a change counts at what was in force while it was played, even when the
// change comes between two ticks.
TEST_F(GroupClockTest, TimePlayedBeforeAChangeCountsAtTheOldSetting) {
    struct Case {
        const char* name;
        int rateBefore;
        void (*change)(CMulPlay&);
        uint64_t expectedAdvanceUs;
    };
    const Case cases[] = {
        {"forward to backward", 0,
         [](CMulPlay& group) { group.SetFrameMode(FrameMode::kBackward); },
         RateTable::AdvanceMicros(0, kPlayedMs)},
        {"forward to stopped", 0, [](CMulPlay& group) { group.SetFrameMode(FrameMode::kStopped); },
         RateTable::AdvanceMicros(0, kPlayedMs)},
        {"3x, then play at 1x", 2, [](CMulPlay& group) { group.Play(); },
         RateTable::AdvanceMicros(2, kPlayedMs)},
        {"1/2x, then play at 1x", -1, [](CMulPlay& group) { group.Play(); },
         RateTable::AdvanceMicros(-1, kPlayedMs)},
        {"3x, then 1x", 2, [](CMulPlay& group) { group.SetPlayRate(0); },
         RateTable::AdvanceMicros(2, kPlayedMs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group_->Stop();
        group_->SetFrameMode(FrameMode::kForward);
        group_->SetPlayRate(0);
        const uint64_t started = StartPlaying();
        group_->SetPlayRate(c.rateBefore);
        ticks_->Pass(kPlayedMs);
        c.change(*group_);
        ticks_->Tick();
        EXPECT_EQ(group_->Clock() - started, c.expectedAdvanceUs);
    }
}

// Backward play counts down at 1x, and a change back to forward keeps what was counted.
TEST_F(GroupClockTest, BackwardTimeCountsDownAndStaysCountedAfterTheChange) {
    const uint64_t started = StartPlaying();
    EXPECT_EQ(started, group_->BeginTime());
    ticks_->Pass(kPlayedMs);
    ticks_->Tick();
    group_->SetFrameMode(FrameMode::kBackward);
    ticks_->Pass(kPlayedMs / 2);
    group_->SetFrameMode(FrameMode::kForward);
    ticks_->Tick();
    EXPECT_EQ(group_->Clock() - started, uint64_t{kPlayedMs / 2} * 1000);
}

// Time spent paused never counts, however late the next tick comes.
TEST_F(GroupClockTest, PausedTimeDoesNotCount) {
    const uint64_t started = StartPlaying();
    ticks_->Pass(kPlayedMs);
    group_->Pause(true);
    ticks_->Pass(kStartWaitMs);
    ticks_->Tick();
    group_->Pause(false);
    ticks_->Pass(kPlayedMs / 2);
    ticks_->Tick();
    EXPECT_EQ(group_->Clock() - started, uint64_t{kPlayedMs + kPlayedMs / 2} * 1000);
}

}  // namespace
}  // namespace tv
