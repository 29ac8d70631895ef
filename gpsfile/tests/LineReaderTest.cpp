#include "gpsfile/CLineReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tv {
namespace {

using Result = CLineReader::Result;

// What a reader makes of the bytes: the lines, with "<skip>" for each skipped window.
std::vector<std::string> ReadAllLines(std::string bytes, size_t window = CLineReader::kWindow) {
    FilePtr file(bytes.empty() ? std::fopen("/dev/null", "rb")
                               : fmemopen(bytes.data(), bytes.size(), "rb"));
    CLineReader reader(std::move(file), window);
    std::vector<std::string> out;
    std::string line;
    for (int guard = 0; guard < 10000; ++guard) {
        Result result = reader.Read(line);
        if (result == Result::End) {
            // The end stays the end.
            EXPECT_EQ(reader.Read(line), Result::End);
            return out;
        }
        out.push_back(result == Result::Line ? line : "<skip>");
    }
    ADD_FAILURE() << "no end";
    return out;
}

std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(LineReader, SplitsLinesOnce) {
    EXPECT_EQ(ReadAllLines(""), Lines{});
    EXPECT_EQ(ReadAllLines("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(ReadAllLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(ReadAllLines("a\r\n\r\nlast"), (Lines{"a", "", "last"}));
    EXPECT_EQ(ReadAllLines("a\r\nlast\r"), (Lines{"a", "last"}));
}

TEST(LineReader, ReadsUtf16WithByteOrderMark) {
    EXPECT_EQ(ReadAllLines(Utf16("$GP,1*00\r\n$GP,2*00\r\n")), (Lines{"$GP,1*00", "$GP,2*00"}));
    EXPECT_EQ(ReadAllLines(Utf16("")), Lines{});
    // A character outside ASCII cannot pass for one inside it.
    std::string text = Utf16("a\r\n");
    text.insert(2, std::string("\x24\x01", 2));  // U+0124, whose low byte is '$'
    EXPECT_EQ(ReadAllLines(text), (Lines{"\x80"
                                         "a"}));
    // A trailing odd byte is no character.
    EXPECT_EQ(ReadAllLines(Utf16("a\r\nb") + "x"), (Lines{"a", "b"}));
    // The mark counts only at the very start.
    EXPECT_EQ(ReadAllLines("a\n\xFF\xFE"
                           "b\n"),
              (Lines{"a",
                     "\xFF\xFE"
                     "b"}));
}

TEST(LineReader, SkipsLinesLongerThanTheWindow) {
    // Window of 8: a line with its CR LF fits when it has at most 6 characters.
    EXPECT_EQ(ReadAllLines("123456\r\n1234567\r\nok\r\n", 8),
              (Lines{"123456", "<skip>", "<skip>", "ok"}));
    EXPECT_EQ(ReadAllLines("12345678901234567890123\r\nok\r\n", 8),
              (Lines{"<skip>", "<skip>", "<skip>", "<skip>", "ok"}));
    // An endless line up to the end of the file.
    EXPECT_EQ(ReadAllLines(std::string(20, 'x'), 8), (Lines{"<skip>", "<skip>", "<skip>"}));
    EXPECT_EQ(ReadAllLines(Utf16("1234567\r\nok\r\n"), 8), (Lines{"<skip>", "<skip>", "ok"}));
}

TEST(LineReader, WindowOf1024Characters) {
    std::string fits = std::string(1022, ' ') + "\r\n";
    std::string tooLong = std::string(1023, ' ') + "\r\n";
    Lines lines = ReadAllLines(fits + tooLong + "ok\r\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 1022u);
    EXPECT_EQ(lines[1], "<skip>");
    EXPECT_EQ(lines[2], "<skip>");
    EXPECT_EQ(lines[3], "ok");
}

}  // namespace
}  // namespace tv
