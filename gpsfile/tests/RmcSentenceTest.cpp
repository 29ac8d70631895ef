/*
 * Tests the conversion between track records and GPRMC sentences. Format writes one record at a
 * given time as a checksummed sentence ending in CR LF. Parse reads a line back into a record, or
 * gives nothing when the line is not an acceptable sentence. Checksum XORs the bytes between '$'
 * and '*'. Format's output is fed back into Parse to show that the fixed-width degree and minute
 * fields lose no precision. Hand-built sentences with correct checksums show which content alone
 * makes Parse refuse a line.
 */
#include "gpsfile/CRmcSentence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace tv {
namespace {

// Starts from a zero-initialised record so unset fields hold 0. Course and speed are narrowed to
// uint16_t, so 65535 is the largest value that survives unchanged.
_tagAVFILEGPSInfo_S Record(int valid, int unit, int course, int speed, double lon, double lat) {
    _tagAVFILEGPSInfo_S record{};
    record.valid = valid;
    record.speedUnit = unit;
    record.course = static_cast<uint16_t>(course);
    record.speed = static_cast<uint16_t>(speed);
    record.longitude = lon;
    record.latitude = lat;
    return record;
}

// A sentence with a correct checksum around the given body.
std::string Sentence(const std::string& body) {
    // The NMEA checksum is the XOR of every body byte; for the body "A" it is 0x41, giving
    // "$A*41". "%02X" writes two upper-case hex digits plus the terminator into the four-byte
    // tail.
    unsigned sum = 0;
    for (char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char tail[4];
    (void)std::snprintf(tail, sizeof(tail), "%02X", sum);
    return "$" + body + "*" + tail;
}

struct FormatCase {
    const char* what;
    _tagAVFILEGPSInfo_S record;
    int64_t time;
    const char* expected;  // checksums worked out independently
                           // (degrees 2 and 3 digits wide, zeros in front)
};

TEST(RmcSentence, FormatsEveryField) {
    const double nan = std::nan("");
    // Worked numbers: speed is in hundredths of the unit, so 1852 km/h hundredths is 18.52 km/h,
    // which is 10.0 knots at 1.852 km/h per knot. 1151 mph hundredths is about 18.52 km/h, again
    // 10.0 knots. 65535 with an unknown unit is 655.35 km/h, which is 353.9 knots. Latitude -33.5
    // is 33 degrees 30 minutes, written "3330.000000000,S". Longitude -179.999999 is 179 degrees
    // 59.99994 minutes, written "17959.999940000,W".
    const FormatCase cases[] = {
        {"south and east, km/h, time 0", Record(1, 1, 90, 1852, 151.25, -33.5), 0,
         "$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,*13\r\n"},
        {"north and west, mph", Record(1, 2, 0, 1151, -0.125, 51.5), 1700000000,
         "$GPRMC,221320,A,5130.000000000,N,00007.500000000,W,10.0,0,141123,,*21\r\n"},
        {"invalid record is written with V", Record(0, 0, 359, 0, -73.9857, 40.7484), 1104537599,
         "$GPRMC,235959,V,4044.904000000,N,07359.142000000,W,0.0,359,311204,,*0B\r\n"},
        {"unknown unit counts as km/h, before 1970", Record(1, 7, 45, 65535, -179.999999, -89.5),
         -1, "$GPRMC,235959,A,8930.000000000,S,17959.999940000,W,353.9,45,311269,,*3B\r\n"},
        {"a position that is not a number has no fix", Record(1, 1, 0, 0, nan, 10), 0,
         "$GPRMC,000000,V,,,,,0.0,0,010170,,*28\r\n"},
        {"a time no calendar can hold leaves time and date empty", Record(1, 1, 0, 0, 1, 1),
         std::numeric_limits<int64_t>::max(),
         "$GPRMC,,A,0100.000000000,N,00100.000000000,E,0.0,0,,,*03\r\n"},
    };
    for (const FormatCase& c : cases) {
        const std::string sentence = CRmcSentence::Format(c.record, c.time);
        EXPECT_EQ(sentence, c.expected) << c.what;
        // The fixed-width degrees read back to the same position.
        if (const auto parsed = CRmcSentence::Parse(sentence); parsed && c.record.valid != 0) {
            EXPECT_NEAR(parsed->latitude, c.record.latitude, 1e-6) << c.what;
            EXPECT_NEAR(parsed->longitude, c.record.longitude, 1e-6) << c.what;
        }
    }
}

TEST(RmcSentence, ChecksumOfAKnownReceiverSentence) {
    // The checksum covers only the text between '$' and '*', so the body is passed without either.
    EXPECT_EQ(
        CRmcSentence::Checksum("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
        0x6A);
}

// One sentence and the record fields Parse must produce from it; latitude and longitude are in
// signed degrees.
struct ParseCase {
    std::string line;
    int valid;
    double latitude;
    double longitude;
    int speed;  // 1/100 km/h
    int course;
};

TEST(RmcSentence, ReadsPositionsWithTheirHemispheres) {
    // Traces: 4807.038 is 48 + 7.038/60 = 48.1173 degrees, and 01131.000 is 11 + 31/60 degrees.
    // Speed 022.4 knots times 1.852 is 41.4848 km/h, stored as 4148. Speed 999.9 knots is about
    // 1851.81 km/h, or 185181 hundredths, held at 65535; course 70000.9 is held there too. The
    // third case has V, so valid is 0, yet the position is still read, and longitudes without
    // leading zeros are accepted.
    const ParseCase cases[] = {
        {"$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,*13", 1, -33.5, 151.25,
         1852, 90},
        {"$GPRMC,221320,A,5130.000000000,N,7.500000000,W,10.0,0,141123,,*21", 1, 51.5, -0.125, 1852,
         0},
        {"$GPRMC,235959,V,4044.904000000,N,7359.142000000,W,0.0,359,311204,,*3B", 0, 40.7484,
         -73.9857, 0, 359},
        // A receiver's sentence, with magnetic variation, lower-case checksum and text before it.
        {"12:00 $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a", 1, 48.1173,
         11.516666667, 4148, 84},
        // Standing still: speed and course left empty.
        {Sentence("GPRMC,010203,A,0100.000,S,00100.000,W,,,010100,,"), 1, -1.0, -1.0, 0, 0},
        // Out-of-range numbers are held at the field's limit, never wrapped.
        {Sentence("GPRMC,010203,A,0000.000,N,00000.000,E,999.9,70000.9,010100,,"), 1, 0, 0, 65535,
         65535},
    };
    for (const ParseCase& c : cases) {
        std::optional<_tagAVFILEGPSInfo_S> record = CRmcSentence::Parse(c.line);
        ASSERT_TRUE(record) << c.line;
        EXPECT_EQ(record->valid, c.valid) << c.line;
        EXPECT_EQ(record->speedUnit, 1) << c.line;
        EXPECT_NEAR(record->latitude, c.latitude, 1e-9) << c.line;
        EXPECT_NEAR(record->longitude, c.longitude, 1e-9) << c.line;
        EXPECT_EQ(record->speed, c.speed) << c.line;
        EXPECT_EQ(record->course, c.course) << c.line;
    }
}

TEST(RmcSentence, SkipsEverythingElse) {
    const std::string good = "GPRMC,000000,A,3330.0,S,15115.0,E,10.0,90,010170,,";
    ASSERT_TRUE(CRmcSentence::Parse(Sentence(good)));
    // Each line breaks exactly one rule. The first group fails on the checksum: a wrong value, no
    // hex digits, or no '*'. The rest, built by Sentence, have correct checksums, so their content
    // alone must cause the refusal: another sentence type, empty positions, a bad or missing
    // hemisphere, text that is not a finite number, negative values, a course that overflows to
    // infinity, an empty status, too few fields, or a byte outside ASCII.
    const std::string cases[] = {
        "",
        "no sentence here",
        "$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,*14",  // checksum
        "$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,*",    // no digits
        "$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,",     // no '*'
        Sentence("GPGGA,000000,3330.0,S,15115.0,E,1,08,0.9,545.4,M,46.9,M,,"),
        Sentence("GPRMC,000000,V,,,,,0.0,0,010170,,"),  // no fix, no position
        Sentence("GPRMC,000000,A,3330.0,X,15115.0,E,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,3330.0,S,15115.0,,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,abc,S,15115.0,E,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,nan,S,15115.0,E,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,3330.0,S,inf,E,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,-3330.0,S,15115.0,E,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,3330.0,S,15115.0,E,-1.0,90,010170,,"),
        Sentence("GPRMC,000000,A,3330.0,S,15115.0,E,10.0,1e999,010170,,"),
        Sentence("GPRMC,000000,,3330.0,S,15115.0,E,10.0,90,010170,,"),
        Sentence("GPRMC,000000,A,3330.0,S,15115.0,E,10.0"),
        Sentence("GPRMC,000000,A,3330.0\x80,S,15115.0,E,10.0,90,010170,,"),
    };
    for (const std::string& line : cases) {
        EXPECT_FALSE(CRmcSentence::Parse(line)) << line;
    }
}

TEST(RmcSentence, WhatIsWrittenReadsBack) {
    const double positions[][2] = {{151.25, -33.5},     {-0.125, 51.5},       {-58.3816, -34.6037},
                                   {139.6917, 35.6895}, {-179.9999, 89.9999}, {0.0, 0.0}};
    for (const auto& p : positions) {
        // Every case uses course 271, 1852 hundredths of km/h and time 0. A 1e-9 degree tolerance
        // holds because the minutes carry nine decimals.
        std::string sentence = CRmcSentence::Format(Record(1, 1, 271, 1852, p[0], p[1]), 0);
        std::optional<_tagAVFILEGPSInfo_S> back = CRmcSentence::Parse(sentence);
        ASSERT_TRUE(back) << sentence;
        EXPECT_NEAR(back->longitude, p[0], 1e-9) << sentence;
        EXPECT_NEAR(back->latitude, p[1], 1e-9) << sentence;
        EXPECT_EQ(back->speed, 1852);
        EXPECT_EQ(back->course, 271);
    }
}

}  // namespace
}  // namespace tv
