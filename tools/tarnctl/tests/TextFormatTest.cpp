// What tarnctl writes for people and for scripts: JSON strings from any bytes, lengths and
// positions, and the positions people type.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "JsonWriter.h"
#include "TimeFormat.h"

namespace tarnctl {
namespace {

TEST(JsonWriterTest, EveryByteStringBecomesAValidJsonString) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"quote\" back\\ tab\t nl\n", "\"quote\\\" back\\\\ tab\\t nl\\n\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"\x1f", "\"\\u001f\""},
        // Well-formed UTF-8 stays as it is: two, three and four bytes.
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97",
         "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97\""},
        // Anything else is escaped byte by byte, read as Latin-1.
        {"caf\xe9", "\"caf\\u00e9\""},
        {"\xc0\x80", "\"\\u00c0\\u0080\""},                        // overlong NUL
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
        {"\xe2\x82", "\"\\u00e2\\u0082\""},                        // cut short at the end
        {"\xe2\x82x", "\"\\u00e2\\u0082x\""},                      // cut short before ASCII
        {"\xff\xfe", "\"\\u00ff\\u00fe\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonWriter::Escape(c.bytes), c.json) << c.bytes;
    }
}

TEST(TimeFormatTest, LengthsAndPositions) {
    EXPECT_EQ(TimeFormat::Duration(0), "0:00:00.0");
    EXPECT_EQ(TimeFormat::Duration(4000), "0:00:04.0");
    EXPECT_EQ(TimeFormat::Duration(3600000), "1:00:00.0");
    EXPECT_EQ(TimeFormat::Duration(3599999), "0:59:59.9");
    EXPECT_EQ(TimeFormat::Duration(90061500), "25:01:01.5");
    EXPECT_EQ(TimeFormat::Position(1000), "0:00:01.000");
    EXPECT_EQ(TimeFormat::Position(3723004), "1:02:03.004");
}

TEST(TimeFormatTest, PositionsPeopleType) {
    struct Case {
        std::string text;
        std::optional<int64_t> ms;
    };
    const Case cases[] = {
        {"0", 0},
        {"1500", 1500},
        {"1.000", 1000},
        {"1.5", 1500},
        {"1.05", 1050},
        {"2:03", 123000},
        {"0:00:01.000", 1000},
        {"01:02:03.004", 3723004},
        {"100:00:00", 360000000},
        {"75.250", 75250},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1.2345", std::nullopt},
        {"1:60", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {":5", std::nullopt},
        {"1:", std::nullopt},
        {"1,5", std::nullopt},
        {"9999999999", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormat::ParseMs(c.text), c.ms) << "\"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace tarnctl
