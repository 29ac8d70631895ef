/*
 * Checks the progress bar's arithmetic. Permille is the position over the length, kept within
 * 0..1000 and 0 for a zero length; SeekSeconds converts back, dropping fractions. The time labels
 * are shown in UTC and wrap past midnight.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "player/models/ProgressMath.h"

namespace tv {
namespace {

TEST(ProgressMathTest, PermilleAndSeekTarget) {
    EXPECT_EQ(ProgressMath::Permille(0, 60000), 0);
    EXPECT_EQ(ProgressMath::Permille(30000, 60000), 500);
    EXPECT_EQ(ProgressMath::Permille(59999, 60000), 999);
    EXPECT_EQ(ProgressMath::Permille(60000, 60000), 1000);
    EXPECT_EQ(ProgressMath::Permille(5000, 0), 0);
    // A negative position is clamped to 0.
    EXPECT_EQ(ProgressMath::Permille(-40, 1000), 0);
    // Hours of recording do not overflow.
    EXPECT_EQ(ProgressMath::Permille(3600000LL * 20, 3600000LL * 40), 500);

    // A click at the middle seeks to half of the length.
    EXPECT_EQ(ProgressMath::SeekSeconds(500, 60000), 30);
    EXPECT_EQ(ProgressMath::SeekSeconds(1000, 4000), 4);
    // 999 of 4000 ms is 3996 ms, truncated to 3 seconds.
    EXPECT_EQ(ProgressMath::SeekSeconds(999, 4000), 3);
    EXPECT_EQ(ProgressMath::SeekSeconds(500, 0), 0);
}

TEST(ProgressMathTest, LabelsWrapTheHour) {
    FileInfo info;
    info.start = QDateTime(QDate(2026, 3, 14), QTime(23, 59, 30), QTimeZone::utc());
    info.lengthMs = 45000;
    EXPECT_EQ(ProgressMath::StartLabel(info), "23:59:30");
    // 23:59:30 plus 45 s crosses midnight to 00:00:15.
    EXPECT_EQ(ProgressMath::EndLabel(info), "00:00:15");

    info.start = QDateTime(QDate(2026, 3, 14), QTime(8, 15, 0), QTimeZone::utc());
    info.lengthMs = 4999;
    // 4999 ms adds only 4 whole seconds.
    EXPECT_EQ(ProgressMath::EndLabel(info), "08:15:04");

    // 2026-03-14 08:15:07 UTC.
    const quint64 clock =
        quint64(
            QDateTime(QDate(2026, 3, 14), QTime(8, 15, 7), QTimeZone::utc()).toSecsSinceEpoch()) *
            1000000 +
        999999;
    // The clock is in microseconds. The 999999 µs fraction does not round up to 08:15:08.
    EXPECT_EQ(ProgressMath::ClockLabel(clock), "/ 08:15:07");
    // An hour of 25 is shown as 01.
    EXPECT_EQ(ProgressMath::Clock(25, 1, 2), "01:01:02");
}

}  // namespace
}  // namespace tv
