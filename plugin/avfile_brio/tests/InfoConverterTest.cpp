/*
 * Tests InfoConverter::Convert, which turns a recorded info payload into an InfoFrame: a flags
 * word plus a body that holds a GPS record, acceleration samples, or both. Payload builds the
 * inputs: an NMEA-style sentence at the start and optional acceleration slots from byte 256. Gps
 * reads the GPS record back out of the frame body. The cases pin the coordinate and speed
 * conversion, the returned length for each combination of valid sentence and payload size, the
 * acceleration layout and scale, and bounded handling of malformed text.
 */
#include "InfoConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tv::brio::test {
namespace {

// Text goes at offset 0, zero-padded up to size, or to the text's length if that is longer. From
// byte 256, up to ten 16-byte slots are written, each only if it fits whole. With 300 bytes, slot
// 0 ends at 272 and slot 1 at 288, but slot 2 would end at 304, so two slots are written. With 416
// bytes or more, all ten are written.
std::vector<uint8_t> Payload(const std::string& text, size_t size) {
    std::vector<uint8_t> data(std::max(size, text.size()), 0);
    std::copy(text.begin(), text.end(), data.begin());
    for (size_t slot = 0; slot < 10 && 256 + slot * 16 + 16 <= data.size(); ++slot) {
        int16_t xyz[3] = {static_cast<int16_t>(10 * slot), static_cast<int16_t>(-7),
                          static_cast<int16_t>(1000 + slot)};
        // The 0x55 filler marks the first ten bytes of each slot, which the converter is expected
        // to skip. Only the trailing int16 x, y, z are expected in the output.
        std::memset(data.data() + 256 + slot * 16, 0x55, 10);  // not read
        std::memcpy(data.data() + 256 + slot * 16 + 10, xyz, 6);
    }
    return data;
}

_tagAVFILEGPSInfo_S Gps(const InfoFrame& frame) {
    _tagAVFILEGPSInfo_S gps{};
    // memcpy reads the struct from the byte body without relying on the body's alignment.
    std::memcpy(&gps, frame.body, sizeof gps);
    return gps;
}

TEST(InfoConverter, PositionsAndSpeeds) {
    struct Case {
        const char* text;
        double latitude;
        double longitude;
        uint16_t speed;
        uint16_t course;
    } cases[] = {
        {"$GPRMC,104929.000,A,2232.1000,N,11402.5000,W,10.0,90.5,090115,,,A*00", 22.535,
         -114.0416666666667, 1851, 90},
        {"$GPRMC,104929.000,A,2232.1000,S,11402.5000,E,0.0,359,090115,,,A*00", -22.535,
         114.0416666666667, 0, 359},
        {"$GPRMC,104929.000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", 48.1173,
         11.516666666666667, 4148, 84},
        {"$GPRMC,1,A,3351.0000,S,15112.0000,W,1.5,0,1,,", -33.85, -151.2, 277, 0},
        {"$GPRMC,1,A,0,N,0,E,5000,0,1,,", 0.0, 0.0, 65535, 0},  // beyond 16 bits: the largest
    };
    for (const Case& c : cases) {
        InfoFrame frame{};
        std::vector<uint8_t> payload = Payload(c.text, 300);
        // A 300-byte payload holds only two acceleration slots, and that gives a GPS-only frame of
        // length 48.
        EXPECT_EQ(InfoConverter::Convert(payload.data(), payload.size(), frame), 48u) << c.text;
        EXPECT_EQ(frame.flags, INFOFRAME_HAS_GPS);
        _tagAVFILEGPSInfo_S gps = Gps(frame);
        EXPECT_EQ(gps.valid, 1);
        EXPECT_EQ(gps.speedUnit, 1);
        EXPECT_NEAR(gps.latitude, c.latitude, 1e-9) << c.text;
        EXPECT_NEAR(gps.longitude, c.longitude, 1e-9) << c.text;
        EXPECT_EQ(gps.speed, c.speed) << c.text;
        EXPECT_EQ(gps.course, c.course) << c.text;
    }
}

// 416 and 417 bytes both hold all ten slots, yet only 417 yields acceleration, which pins the size
// threshold. The acceleration part adds 240 bytes either way: 288 - 48 = 244 - 4. A void V status,
// a truncated sentence, another sentence type or empty input leave only the bare 4-byte length and
// no GPS flag.
TEST(InfoConverter, LengthsByStatusAndPayloadSize) {
    const std::string valid =
        "$GPRMC,104929.000,A,2232.1000,N,11402.5000,E,10.0,90.0,090115,,,A*00";
    const std::string avoid =
        "$GPRMC,104929.000,V,2232.1000,N,11402.5000,E,10.0,90.0,090115,,,A*00";
    struct Case {
        const char* name;
        std::string text;
        size_t size;
        uint32_t length;
        uint16_t flags;
    } cases[] = {
        {"valid, 416 bytes", valid, 416, 48, INFOFRAME_HAS_GPS},
        {"valid, 417 bytes", valid, 417, 288, INFOFRAME_HAS_GPS | INFOFRAME_HAS_ACCEL},
        {"void, 416 bytes", avoid, 416, 4, 0},
        {"void, 417 bytes", avoid, 417, 244, INFOFRAME_HAS_ACCEL},
        {"missing comma", "$GPRMC,104929.000,A,2232.1000", 300, 4, 0},
        {"other sentence", "$GPGGA,104929.000,2232.1000,N,11402.5000,E,1,08,,,,,,,", 300, 4, 0},
        {"empty", "", 0, 4, 0},
        {"short text only", "$GPRMC", 6, 4, 0},
    };
    for (const Case& c : cases) {
        InfoFrame frame{};
        std::vector<uint8_t> payload = Payload(c.text, c.size);
        EXPECT_EQ(InfoConverter::Convert(payload.data(), payload.size(), frame), c.length)
            << c.name;
        EXPECT_EQ(frame.flags, c.flags) << c.name;
    }
}

TEST(InfoConverter, AccelerationSlotsAreCopiedWithTheirScale) {
    std::vector<uint8_t> payload = Payload("nothing", 500);
    InfoFrame frame{};
    // "nothing" is no sentence, so the frame has acceleration only, and the samples therefore
    // start at body offset 0.
    ASSERT_EQ(InfoConverter::Convert(payload.data(), payload.size(), frame), 244u);
    for (int i = 0; i < 10; ++i) {
        AccelSample s{};
        std::memcpy(&s, frame.body + i * sizeof s, sizeof s);
        EXPECT_EQ(s.x, 10 * i);
        EXPECT_EQ(s.y, -7);
        EXPECT_EQ(s.z, 1000 + i);
        // Every sample is expected to carry scale 1024 and zeroed reserved bytes, whatever the
        // input.
        EXPECT_EQ(s.scale, 1024);
        for (uint8_t b : s.reserved) {
            EXPECT_EQ(b, 0);
        }
    }
}

TEST(InfoConverter, TextWithoutTerminatorOrWithHugeNumbersStaysBounded) {
    // 256 text bytes without a NUL, long fields, numbers no receiver writes.
    std::string text =
        "$GPRMC,1234567890123456789012345,A,1e999,N,-1e400,E,1,99999999999999999999,1,,";
    // Padding with 'x' to exactly 256 bytes leaves no NUL, so any parse has to stop at the
    // buffer's end. At 256 bytes no acceleration slot fits, because slot 0 needs 272.
    text.resize(256, 'x');
    std::vector<uint8_t> payload(text.begin(), text.end());
    InfoFrame frame{};
    EXPECT_EQ(InfoConverter::Convert(payload.data(), payload.size(), frame), 4u);
    // A null payload of length 0 gives the same bare length 4.
    EXPECT_EQ(InfoConverter::Convert(nullptr, 0, frame), 4u);
}

}  // namespace
}  // namespace tv::brio::test
