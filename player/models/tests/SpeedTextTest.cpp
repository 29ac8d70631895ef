#include <gtest/gtest.h>

#include "playback/group/RateTable.h"
#include "player/models/SpeedText.h"

namespace tv {
namespace {

// The label states the factor the clock really advances by in a second of wall time.
TEST(SpeedTextTest, LabelIsTheClocksFactor) {
    for (int rate = -6; rate <= 6; ++rate) {
        const uint64_t micros = RateTable::AdvanceMicros(rate, 7000);  // divisible by 1..7
        const QString expected = micros >= 7000000 ? QStringLiteral("%1X").arg(micros / 7000000)
                                                   : QStringLiteral("1/%1X").arg(7000000 / micros);
        EXPECT_EQ(SpeedText::ForRate(rate), expected) << "rate " << rate;
    }
    EXPECT_EQ(SpeedText::ForRate(1), "2X");
    EXPECT_EQ(SpeedText::ForRate(6), "7X");
    EXPECT_EQ(SpeedText::ForRate(-1), "1/2X");
    EXPECT_EQ(SpeedText::ForRate(-6), "1/7X");
}

TEST(SpeedTextTest, NothingOpenShowsNormalSpeed) {
    EXPECT_EQ(SpeedText::ForPlayback(false, 5), "1X");
    EXPECT_EQ(SpeedText::ForPlayback(true, 5), "6X");
}

}  // namespace
}  // namespace tv
