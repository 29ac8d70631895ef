/*
 * Checks the two sensor stores. TrackStore keeps points sorted by time, with equal times in the
 * order added. At returns the latest point at or before the given time, and nothing before the
 * first. AccelStore scales each count by 1024 over the record's divisor, rejects a zero divisor
 * and keeps samples in time order.
 */
#include <gtest/gtest.h>

#include "player/models/AccelStore.h"
#include "player/models/TrackStore.h"

namespace tv {
namespace {

// A valid GPS block that differs only in longitude.
GpsBlock At(double longitude) {
    GpsBlock block;
    block.valid = 1;
    block.longitude = longitude;
    return block;
}

TEST(TrackStoreTest, PointsKeptInTimeOrderAsRead) {
    TrackStore track;
    track.Add(300, At(3));
    track.Add(100, At(1));
    track.Add(200, At(2));
    track.Add(200, At(2.5));  // same time: behind the earlier one
    const auto points = track.Points();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].timeUs, 100u);
    EXPECT_EQ(points[1].block.longitude, 2);
    EXPECT_EQ(points[2].block.longitude, 2.5);
    EXPECT_EQ(points[3].timeUs, 300u);

    EXPECT_FALSE(track.At(99).has_value());
    EXPECT_EQ(track.At(100)->block.longitude, 1);
    // 250 lies between 200 and 300, and the later of the two points at 200 is returned.
    EXPECT_EQ(track.At(250)->block.longitude, 2.5);
    EXPECT_EQ(track.At(1000)->block.longitude, 3);
    track.Clear();
    EXPECT_EQ(track.Size(), 0u);
}

TEST(AccelStoreTest, ScaledByTheDivisorAndOrdered) {
    AccelStore accel;
    EXPECT_TRUE(accel.Add(20, SensorRecord{512, -1024, 2048, 1024}));
    // 100 * 1024 / 512 = 200.
    EXPECT_TRUE(accel.Add(10, SensorRecord{100, -100, 0, 512}));
    // A divisor of 0 is refused and nothing is stored.
    EXPECT_FALSE(accel.Add(15, SensorRecord{1, 2, 3, 0}));
    const auto samples = accel.Samples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].timeUs, 10u);
    EXPECT_EQ(samples[0].x, 200);
    EXPECT_EQ(samples[0].y, -200);
    EXPECT_EQ(samples[1].x, 512);
    EXPECT_EQ(samples[1].y, -1024);
    EXPECT_EQ(samples[1].z, 2048);
    // The extreme counts with the smallest divisor stay in range.
    EXPECT_TRUE(accel.Add(30, SensorRecord{-32768, 32767, 0, 1}));
    // With divisor 1, -32768 * 1024 = -33554432 still fits in an int.
    EXPECT_EQ(accel.Samples().back().x, -32768 * 1024);
}

}  // namespace
}  // namespace tv
