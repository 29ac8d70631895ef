/*
 * Tests RmcSentence's formatting, splitting and parsing. Format turns a GPS record, a time value
 * and a missing-time choice into an RMC sentence, Split cuts a sentence into indexed fields, and
 * Parse reads a formatted sentence back into a record. Record builds the input records, and Body
 * strips the checksum so the expected strings need not carry one.
 */
#include "common/RmcSentence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tv {
namespace {

// Builds a record marked valid with speed unit 1 and the given position; every other field stays
// zero-initialised.
_tagAVFILEGPSInfo_S Record(double latitude, double longitude) {
    _tagAVFILEGPSInfo_S record{};
    record.valid = 1;
    record.speedUnit = 1;
    record.latitude = latitude;
    record.longitude = longitude;
    return record;
}

// The sentence without its checksum and line end.
std::string Body(const std::string& sentence) {
    // Keeps the text up to and including the '*'. With no '*', find returns npos, npos + 1 wraps
    // to 0, and the result is empty.
    return sentence.substr(0, sentence.find('*') + 1);
}

TEST(RmcSentence, TheCallerChoosesWhatAMissingTimeGives) {
    // The largest int64_t is a time no calendar holds, so the MissingTime choice decides the
    // output: kZeros writes 000000 for time and date, and kEmpty leaves both fields empty.
    const int64_t never = std::numeric_limits<int64_t>::max();
    using enum RmcSentence::MissingTime;
    EXPECT_EQ(Body(RmcSentence::Format(Record(1, 1), never, kZeros)),
              "$GPRMC,000000,A,0100.000000000,N,00100.000000000,E,0.0,0,000000,,*");
    EXPECT_EQ(Body(RmcSentence::Format(Record(1, 1), never, kEmpty)),
              "$GPRMC,,A,0100.000000000,N,00100.000000000,E,0.0,0,,,*");
    // A time a calendar holds is written the same either way.
    EXPECT_EQ(RmcSentence::Format(Record(1, 1), 0, kZeros),
              RmcSentence::Format(Record(1, 1), 0, kEmpty));
}

TEST(RmcSentence, PositionsNoNumberOrNegativeZeroStayReadable) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        _tagAVFILEGPSInfo_S record;
        const char* body;
    };
    for (const Case& c : {
             // NaN or infinite coordinates give status V with all four position fields empty. -0.0
             // is written as a plain zero with N and E, and time 0 gives 000000 and date 010170.
             Case{Record(nan, 1), "$GPRMC,000000,V,,,,,0.0,0,010170,,*"},
             Case{Record(1, inf), "$GPRMC,000000,V,,,,,0.0,0,010170,,*"},
             Case{Record(-0.0, -0.0),
                  "$GPRMC,000000,A,0000.000000000,N,00000.000000000,E,0.0,0,010170,,*"},
         }) {
        const std::string sentence =
            RmcSentence::Format(c.record, 0, RmcSentence::MissingTime::kZeros);
        EXPECT_EQ(Body(sentence), c.body);
        EXPECT_EQ(sentence.find("nan"), std::string::npos);
        EXPECT_EQ(sentence.find('-'), std::string::npos);
    }
}

TEST(RmcSentence, SplitKeepsTheRestAfterTheEleventhComma) {
    // The view of 36 bytes takes in the NUL and the "junk" after it, yet the rest field comes back
    // as "A*00".
    const auto fields =
        RmcSentence::Split(std::string_view("$GPRMC,1,A,2,N,3,E,4,5,6,7,A*00\0junk", 36));
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[RmcSentence::kId], "$GPRMC");
    EXPECT_EQ((*fields)[RmcSentence::kEastWest], "E");
    EXPECT_EQ((*fields)[RmcSentence::kVariation], "7");
    EXPECT_EQ((*fields)[RmcSentence::kRest], "A*00");
    for (const char* text :
         {"", "$GPRMC", "$GPGGA,1,A,2,N,3,E,4,5,6,7,", "$GPRMC,1,A,2,N,3,E,4,5,6"}) {
        EXPECT_FALSE(RmcSentence::Split(text)) << text;
    }
}

TEST(RmcSentence, FormattedSentencesReadBack) {
    _tagAVFILEGPSInfo_S record = Record(-33.5, 151.25);
    record.speed = 1852;
    record.course = 90;
    // A southern latitude and a positive longitude are written with kEmpty, and they must read
    // back as the same signed values, with speed and course unchanged.
    const auto back = RmcSentence::Parse(
        RmcSentence::Format(record, 1425715503, RmcSentence::MissingTime::kEmpty));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->latitude, -33.5);
    EXPECT_DOUBLE_EQ(back->longitude, 151.25);
    EXPECT_EQ(back->speed, 1852);
    EXPECT_EQ(back->course, 90);
}

}  // namespace
}  // namespace tv
