#include <gtest/gtest.h>

#include <string>

#include "player/playback/GpsChannelChooser.h"

namespace tv {
namespace {

// Feeds frames of the channels written as digits; returns which of them were the selected
// channel's ('s') or not ('-').
std::string Feed(GpsChannelChooser& chooser, const std::string& channels) {
    std::string taken;
    for (const char c : channels) {
        taken += chooser.Feed(c - '0') ? 's' : '-';
    }
    return taken;
}

TEST(GpsChannelChooserTest, SelectedChannelKeepsItWhileItDelivers) {
    GpsChannelChooser chooser;
    // Channel 1 comes between every frame of channel 0: the counter never builds up.
    EXPECT_EQ(Feed(chooser, "0101010101010101"), "s-s-s-s-s-s-s-s-");
    EXPECT_EQ(chooser.Selected(), 0);
}

TEST(GpsChannelChooserTest, SilenceIsOutvoted) {
    GpsChannelChooser chooser;
    // Channel 0 stops: channel 1 counts 1, 4, 10, 22 and takes over with its fourth frame.
    EXPECT_EQ(Feed(chooser, "01111"), "s---s");
    EXPECT_EQ(chooser.Selected(), 1);
    // And keeps it against a single frame of channel 0.
    EXPECT_EQ(Feed(chooser, "01"), "-s");
}

TEST(GpsChannelChooserTest, AlternatingOthersCountSlowly) {
    GpsChannelChooser chooser;
    // Two other channels taking turns add one each: twenty frames before one of them wins.
    std::string frames;
    for (int i = 0; i < 19; ++i) {
        frames += i % 2 == 0 ? '1' : '2';
    }
    EXPECT_EQ(Feed(chooser, frames), std::string(19, '-'));
    EXPECT_EQ(Feed(chooser, "2"), "s");
    EXPECT_EQ(chooser.Selected(), 2);

    chooser.Reset();
    EXPECT_EQ(chooser.Selected(), 0);
}

}  // namespace
}  // namespace tv
