/*
 * Tests VehicleData::Parse on information frames built byte by byte. Frame lays out a 4-byte
 * header holding the flags, then parts in a fixed order. A GPS record follows for bit 0x1,
 * AVFILE_ACCEL_SAMPLES accelerometer samples for 0x2, and 28 numbered bytes for 0x4. One test
 * checks which parts each flag combination yields and a few of their values. The other cuts the
 * full frame at every length and checks which leading parts survive and that nothing is read past
 * the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "avfile_records.h"
#include "player/playback/VehicleData.h"

namespace tv {
namespace {

// An information frame as the plug-in hands it out: flags, then the flagged parts.
std::vector<char> Frame(quint16 flags, bool gpsValid, int sensorsWithDivisor, bool block28) {
    // The header is zeroed, and the flags are copied in native byte order into its first two
    // bytes.
    std::vector<char> frame(4, 0);
    std::memcpy(frame.data(), &flags, sizeof flags);
    if (flags & 0x1) {
        _tagAVFILEGPSInfo_S gps{};
        gps.valid = gpsValid ? 1 : 0;
        gps.speed = 4703;
        gps.latitude = -34.6036183;
        gps.longitude = -58.3815;
        gps.course = 46;
        const auto* bytes = reinterpret_cast<const char*>(&gps);
        frame.insert(frame.end(), bytes, bytes + sizeof gps);
    }
    if (flags & 0x2) {
        for (int i = 0; i < AVFILE_ACCEL_SAMPLES; ++i) {
            AccelSample sample{};
            sample.x = static_cast<int16_t>(i);
            sample.y = static_cast<int16_t>(-i);
            sample.z = 1024;
            // Only the first sensorsWithDivisor samples get a non-zero scale. The case table
            // expects zero-scale samples to be dropped, so 4 divisors give 4 sensor records.
            sample.scale = i < sensorsWithDivisor ? 1024 : 0;
            const auto* bytes = reinterpret_cast<const char*>(&sample);
            frame.insert(frame.end(), bytes, bytes + sizeof sample);
        }
    }
    // Passing false for block28 omits the bytes even with flag 0x4 set; every call here passes
    // true.
    if (flags & 0x4 && block28) {
        for (int i = 0; i < 28; ++i) {
            frame.push_back(static_cast<char>(i + 1));
        }
    }
    return frame;
}

TEST(VehicleDataTest, PartsFollowTheirFlags) {
    struct Case {
        quint16 flags;
        bool gpsValid;
        int sensors;
        bool hasGps;
        size_t sensorCount;
        bool hasBlock28;
    };
    // Flag 0x1 with an invalid GPS record gives no gps. 0x6 with no divisors still finds the
    // 28-byte block, so the sensor bytes are stepped over even when none are kept.
    for (const Case& c :
         {Case{0x1, true, 0, true, 0, false}, Case{0x1, false, 0, false, 0, false},
          Case{0x2, true, 10, false, 10, false}, Case{0x3, true, 4, true, 4, false},
          Case{0x7, true, 10, true, 10, true}, Case{0x4, true, 0, false, 0, true},
          Case{0x6, true, 0, false, 0, true}, Case{0x0, true, 0, false, 0, false}}) {
        const auto frame = Frame(c.flags, c.gpsValid, c.sensors, true);
        const VehicleData data = VehicleData::Parse(frame.data(), static_cast<int>(frame.size()));
        SCOPED_TRACE(c.flags);
        EXPECT_FALSE(data.truncated);
        EXPECT_EQ(data.flags, c.flags);
        EXPECT_EQ(data.gps.has_value(), c.hasGps);
        EXPECT_EQ(data.sensors.size(), c.sensorCount);
        EXPECT_EQ(data.block28.has_value(), c.hasBlock28);
    }
    const auto full = Frame(0x7, true, 10, true);
    const VehicleData data = VehicleData::Parse(full.data(), static_cast<int>(full.size()));
    EXPECT_EQ(data.gps->speed, 4703);
    EXPECT_EQ(data.gps->latitude, -34.6036183);
    // Sample 3 was written with x = 3, y = -3, z = 1024 and scale 1024.
    EXPECT_EQ(data.sensors[3], (SensorRecord{3, -3, 1024, 1024}));
    EXPECT_EQ(data.block28->bytes[0], 1);
    EXPECT_EQ(data.block28->bytes[27], 28);
}

// Every cut of a full frame parses without reading past it and drops the part that does not
// fit, keeping the parts before it.
TEST(VehicleDataTest, EveryTruncationIsSafe) {
    const auto full = Frame(0x7, true, 10, true);
    // In this frame the GPS part ends at byte 48 and the sensor part at byte 288. Each part is
    // kept only when it is wholly present. Length 0 is not reported as truncated, while every
    // shorter non-empty cut lacks the 28-byte block and is.
    for (size_t length = 0; length < full.size(); ++length) {
        // A copy of exactly that length, so that a sanitizer sees any overread.
        std::vector<char> cut(full.begin(), full.begin() + static_cast<long>(length));
        const VehicleData data = VehicleData::Parse(cut.data(), static_cast<int>(cut.size()));
        SCOPED_TRACE(length);
        EXPECT_EQ(data.truncated, length > 0);
        EXPECT_EQ(data.gps.has_value(), length >= 48);
        EXPECT_EQ(data.sensors.size(), length >= 288 ? 10u : 0u);
        EXPECT_FALSE(data.block28.has_value());
    }
    // A null pointer or a negative length yields no GPS part.
    EXPECT_FALSE(VehicleData::Parse(nullptr, 100).gps.has_value());
    EXPECT_FALSE(VehicleData::Parse(full.data(), -5).gps.has_value());
}

}  // namespace
}  // namespace tv
