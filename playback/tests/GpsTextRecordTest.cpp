/*
 * Checks how GpsTextRecord::Build turns an information-frame payload into a fixed-size record. The
 * payload is a flags word, then a GPS record if bit 0 is set, then accelerometer samples if bit 1
 * is set. In the record, a valid fix becomes a $GPRMC sentence ending in an XOR checksum and CRLF,
 * each sample with a positive scale fills its slot, and a "text end" marker sits at
 * kTextEndOffset; the rest stays zero. The helpers build payloads byte by byte and read the result
 * back through Layout. Cases cover flag choices, payloads cut short, a null payload and
 * coordinates too large to print.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "playback/decode/GpsTextRecord.h"

namespace tv {
namespace {

// Microseconds: whole seconds times a million plus a quarter second, which the sentence's hhmmss
// time field drops.
constexpr uint64_t kExampleTime = 1425715503ull * 1000000 + 250000;  // 2015-03-07 08:05:03.25

// The expected sentences show speed read in hundredths of km/h, or of mph when the unit is 2, and
// written in knots. For example, 3600 is 36 km/h, which is 19.4 knots.
_tagAVFILEGPSInfo_S Fix(double latitude, double longitude, uint16_t speed, uint16_t course,
                        int32_t unit = 1) {
    _tagAVFILEGPSInfo_S gps{};
    gps.valid = 1;
    gps.speedUnit = unit;
    gps.course = course;
    gps.speed = speed;
    gps.latitude = latitude;
    gps.longitude = longitude;
    return gps;
}

// scale is unsigned here, so 0x8000 is the value the record treats as a negative scale.
AccelSample Sample(int16_t x, int16_t y, int16_t z, uint16_t scale) {
    AccelSample s{};
    s.x = x;
    s.y = y;
    s.z = z;
    s.scale = scale;
    return s;
}

// An information frame payload: flags, then the GPS record and the samples as flagged.
std::vector<uint8_t> Payload(uint16_t flags, const _tagAVFILEGPSInfo_S* gps,
                             const std::vector<AccelSample>& samples) {
    // The first four bytes carry the flags: a 16-bit value followed by two zero bytes. The GPS
    // record follows only when one is passed, so without it the samples start at offset 4.
    std::vector<uint8_t> p(4);
    std::memcpy(p.data(), &flags, sizeof(flags));
    auto append = [&p](const void* data, size_t n) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        p.insert(p.end(), bytes, bytes + n);
    };
    if (gps != nullptr) {
        append(gps, sizeof(*gps));
    }
    for (const AccelSample& s : samples) {
        append(&s, sizeof(s));
    }
    return p;
}

GpsTextRecord::Layout Build(const std::vector<uint8_t>& payload, uint64_t time = kExampleTime) {
    GpsTextRecord::Bytes bytes;
    // Pre-filling with 0xAA makes any byte Build fails to write show up as nonzero in the AllZero
    // checks.
    bytes.fill(0xAA);
    GpsTextRecord::Build(payload.data(), payload.size(), time, bytes);
    GpsTextRecord::Layout layout{};
    std::memcpy(&layout, bytes.data(), sizeof(layout));
    return layout;
}

std::string SentenceOf(const GpsTextRecord::Layout& record) {
    // strnlen keeps the read inside the field even when the sentence fills it with no terminator.
    return std::string(record.sentence, strnlen(record.sentence, sizeof(record.sentence)));
}

bool AllZero(const void* data, size_t n) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(GpsTextRecordTest, ExampleSentenceWithChecksumSlotsAndTextEnd) {
    const _tagAVFILEGPSInfo_S gps = Fix(-22.5, 114.25, 3600, 90);
    // Every slot position gets a sample, but only samples 0 and 9 have a nonzero scale, so slots 1
    // to 8 must stay zero.
    std::vector<AccelSample> samples(AVFILE_ACCEL_SAMPLES);
    samples[0] = Sample(10, -20, 1024, 1024);
    samples[9] = Sample(-1, 2, -3, 512);
    const auto record = Build(Payload(3, &gps, samples));

    // −22.5° becomes 22 degrees 30 minutes, written 2230.000000000,S; longitude takes three degree
    // digits, as in 11415. The time and date fields come from kExampleTime as hhmmss and ddmmyy.
    EXPECT_EQ(SentenceOf(record),
              "$GPRMC,080503,A,2230.000000000,S,11415.000000000,E,19.4,90,070315,,*16\r\n");
    EXPECT_EQ(record.slots[0].scale, 1024);
    EXPECT_EQ(record.slots[0].x, 10);
    EXPECT_EQ(record.slots[0].y, -20);
    EXPECT_EQ(record.slots[0].z, 1024);
    EXPECT_TRUE(AllZero(record.slots[0].zero, 8));
    EXPECT_EQ(record.slots[9].scale, 512);
    EXPECT_EQ(record.slots[9].z, -3);
    EXPECT_TRUE(AllZero(&record.slots[1], 8 * sizeof(GpsTextRecord::Slot)));
    EXPECT_EQ(std::string(record.textEnd, 8), "text end");
    EXPECT_TRUE(AllZero(record.zero, 8));
    const size_t used = SentenceOf(record).size();
    // Everything after the sentence, up to the end of its field, is zero.
    EXPECT_TRUE(AllZero(record.sentence + used, sizeof(record.sentence) - used));
}

TEST(GpsTextRecordTest, SentenceFields) {
    struct Case {
        const char* what;
        _tagAVFILEGPSInfo_S gps;
        int64_t seconds;
        const char* expected;  // without checksum
    };
    // The seconds 0 give time 000000 and date 010170; the last case shows only the year's last two
    // digits being written.
    const Case cases[] = {
        {"equator and west of Greenwich, mph", Fix(0.0, -0.5, 1000, 0, 2), 0,
         "$GPRMC,000000,A,0000.000000000,N,00030.000000000,W,8.7,0,010170,,*"},
        {"km/h and any unit but 2", Fix(33.25, -151.75, 1000, 359, 7), 86399,
         "$GPRMC,235959,A,3315.000000000,N,15145.000000000,W,5.4,359,010170,,*"},
        {"south and east", Fix(-33.5, 151.25, 1852, 180), 1425715503,
         "$GPRMC,080503,A,3330.000000000,S,15115.000000000,E,10.0,180,070315,,*"},
        {"year modulo 100", Fix(1.0, 1.0, 0, 65535), 4102444800,  // 2100-01-01
         "$GPRMC,000000,A,0100.000000000,N,00100.000000000,E,0.0,65535,010100,,*"},
    };
    for (const Case& c : cases) {
        const std::string sentence = GpsTextRecord::Sentence(c.gps, c.seconds);
        const std::string body(c.expected);
        ASSERT_EQ(sentence.substr(0, body.size()), body) << c.what;
        uint8_t sum = 0;
        // The checksum is the XOR of every character after '$' and before the closing '*' of the
        // body.
        for (size_t i = 1; i + 1 < body.size(); ++i) {
            sum ^= static_cast<uint8_t>(body[i]);
        }
        char tail[8];
        std::snprintf(tail, sizeof(tail), "%02X\r\n", sum);
        // Case 0's body is 66 characters, so offset 66 below lands just past its '*', on the two
        // hex digits and CRLF.
        EXPECT_EQ(sentence.substr(body.size()), tail) << c.what;
    }
    // The equator case was checked by hand as well.
    EXPECT_EQ(GpsTextRecord::Sentence(cases[0].gps, 0).substr(66), "1A\r\n");
}

TEST(GpsTextRecordTest, FlagsChooseWhatIsFilled) {
    // Flags 3 would have room for both parts, so each case below turns on only the part under
    // test.
    const _tagAVFILEGPSInfo_S gps = Fix(51.5, 13.4, 5000, 45);
    const std::vector<AccelSample> samples = {Sample(1, 2, 3, 1024), Sample(4, 5, 6, 0),
                                              Sample(7, 8, 9, 0x8000)};

    // Flags 0: nothing but "text end", even with bytes behind the flags.
    auto record = Build(Payload(0, &gps, samples));
    // With flags 0, the bytes after the flags are ignored.
    EXPECT_TRUE(AllZero(&record, GpsTextRecord::kTextEndOffset));
    EXPECT_EQ(std::string(record.textEnd, 8), "text end");
    EXPECT_TRUE(AllZero(record.zero, 8));

    // Only bit 1: the samples start at payload offset 4; scale 0 or negative leaves a slot
    // zero although x, y and z are not.
    record = Build(Payload(2, nullptr, samples));
    EXPECT_TRUE(AllZero(record.sentence, sizeof(record.sentence)));
    EXPECT_EQ(record.slots[0].scale, 1024);
    EXPECT_EQ(record.slots[0].z, 3);
    EXPECT_TRUE(AllZero(&record.slots[1], sizeof(GpsTextRecord::Slot)));
    EXPECT_TRUE(AllZero(&record.slots[2], sizeof(GpsTextRecord::Slot)));

    // Bit 0 with an invalid fix: no sentence.
    _tagAVFILEGPSInfo_S invalid = gps;
    invalid.valid = 0;
    // An invalid fix writes no sentence, and it leaves no trace elsewhere either.
    record = Build(Payload(1, &invalid, {}));
    EXPECT_TRUE(AllZero(&record, GpsTextRecord::kTextEndOffset));
}

TEST(GpsTextRecordTest, ShortPayloadsFillOnlyWhatTheyHold) {
    // The full payload holds flags 3, the fix and all ten samples; the cases below keep only a
    // prefix of it.
    const _tagAVFILEGPSInfo_S gps = Fix(51.5, 13.4, 5000, 45);
    const std::vector<uint8_t> full =
        Payload(3, &gps, std::vector<AccelSample>(10, Sample(1, 2, 3, 1024)));

    // Cut inside the GPS record: neither the sentence nor the samples behind it.
    auto record = Build(std::vector<uint8_t>(full.begin(), full.begin() + 47));
    EXPECT_TRUE(AllZero(&record, GpsTextRecord::kTextEndOffset));

    // Cut inside the third sample: two slots.
    record = Build(std::vector<uint8_t>(
        full.begin(), full.begin() + static_cast<long>(48 + 2 * sizeof(AccelSample) + 7)));
    // Two whole samples and 7 bytes of a third: only the whole samples fill slots.
    EXPECT_FALSE(SentenceOf(record).empty());
    EXPECT_EQ(record.slots[1].scale, 1024);
    EXPECT_TRUE(AllZero(&record.slots[2], 8 * sizeof(GpsTextRecord::Slot)));

    // One byte, nothing at all, and a null payload.
    for (size_t n : {size_t{0}, size_t{1}}) {
        // Zero bytes or one byte is not even a complete flags word, so the record holds nothing
        // but the marker.
        record = Build(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
        EXPECT_TRUE(AllZero(&record, GpsTextRecord::kTextEndOffset)) << n;
        EXPECT_EQ(std::string(record.textEnd, 8), "text end");
    }
    GpsTextRecord::Bytes bytes;
    // A null payload is treated as empty even though its size is given as 100.
    GpsTextRecord::Build(nullptr, 100, kExampleTime, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 416, 8), "text end");
}

// Coordinates this large cannot fit the field, so the sentence is left out entirely, not written
// in part.
TEST(GpsTextRecordTest, AbsurdCoordinatesNeverOverrunTheSentence) {
    const _tagAVFILEGPSInfo_S gps = Fix(1e300, -1e300, 0, 0);
    const auto record = Build(Payload(1, &gps, {}));
    EXPECT_TRUE(AllZero(record.sentence, sizeof(record.sentence)));
    EXPECT_EQ(std::string(record.textEnd, 8), "text end");
}

}  // namespace
}  // namespace tv
