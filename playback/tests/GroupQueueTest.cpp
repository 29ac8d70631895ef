// What a rate change does to the channels' queues, on the group object itself.
#include <gtest/gtest.h>

#include "PeriodFixture.h"
#include "playback/group/CMulPlay.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {
namespace {

TEST(GroupQueueTest, ARateChangeAcrossZeroClearsTheQueues) {
    CAVFileMgr manager;
    manager.LoadAll(TARNVIEW_FOLDER);
    const PeriodFixture period({{0, 0, 3}, {1, 0, 3}});
    auto recording = period.Recording();
    CMulPlay group;
    ASSERT_EQ(group.Open(manager, nullptr, recording.files.data(), recording.channels.data(),
                         nullptr, 2, nullptr, 0, 0),
              0);
    struct Case {
        int rate;
        bool cleared;
    };
    // Each case changes from the rate the previous case left, starting at 0: the queues must be
    // cleared only when the rate moves between negative and zero or positive, so -1, 1 and -3
    // clear while 2, 0 and -2 keep them.
    for (const Case& c : {Case{-1, true}, Case{1, true}, Case{2, false}, Case{0, false},
                          Case{-3, true}, Case{-2, false}}) {
        // Refills the queues before every change, so a kept queue still holds frames and an empty
        // one shows a clear.
        group.ForEachPlayer([](CPlayer& player) { player.ReadFrames(5, false, false); });
        group.SetPlayRate(c.rate);
        group.ForEachPlayer([&](CPlayer& player) {
            EXPECT_EQ(!player.OldestVideoTime().has_value(), c.cleared)
                << "to rate " << c.rate << ", channel " << player.Channel();
        });
    }
}

}  // namespace
}  // namespace tv
