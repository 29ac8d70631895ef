/*
 * Tests IniFile against real files in a temporary folder. The cases cover integer parsing,
 * case-insensitive reads with defaults, edits that keep unrelated lines, section deletion and
 * failure on an unwritable path.
 */
#include "common/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/testing/TempFolder.h"

namespace tv {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Read in binary mode so the CRLF line ends written by IniFile stay visible.
    text << in.rdbuf();
    return text.str();
}

TEST(IniFileTest, ProfileIntegerParsing) {
    // Leading spaces are skipped, a sign and a 0x or 0X prefix are taken, and parsing stops at the
    // first other character. "007" stays decimal 7, and "4294967295" wraps to -1 in 32 bits.
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12},   {"  42abc", 42}, {"-5", -5}, {"+7", 7},          {"0x1F", 31},
        {"0X10", 16}, {"abc", 0},      {"3.9", 3}, {"4294967295", -1}, {"007", 7},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(IniFile::ParseInt(text), expected) << text;
    }
}

TEST(IniFileTest, ReadsCaseInsensitivelyWithDefaults) {
    TempFolder dir;
    std::string path = (dir.Path() / "a.ini").string();
    // Lines end in CRLF, and spaces around keys and values and the quotes around a value are
    // dropped when read.
    std::ofstream(path) << "; comment\r\n[Log]\r\n Level = 4 \r\nName=\"quoted value\"\r\n"
                           "Empty=\r\n[Other]\r\nLevel=9\r\n";

    EXPECT_EQ(IniFile::GetInt(path, "LOG", "level", 2), 4);
    EXPECT_EQ(IniFile::GetInt(path, "other", "LEVEL", 2), 9);
    EXPECT_EQ(IniFile::GetString(path, "log", "name", "-"), "quoted value");
    EXPECT_EQ(IniFile::GetInt(path, "log", "empty", 11), 11) << "no value gives the default";
    EXPECT_EQ(IniFile::GetInt(path, "log", "missing", 11), 11);
    EXPECT_EQ(IniFile::GetInt(path, "none", "level", 11), 11);
    EXPECT_EQ(IniFile::GetString((dir.Path() / "absent.ini").string(), "log", "level", "d"), "d");
}

TEST(IniFileTest, WritesKeepOtherContent) {
    TempFolder dir;
    std::string path = (dir.Path() / "b.ini").string();
    // A file that does not exist is created with the section header and the key, each line ending
    // in CRLF.
    ASSERT_TRUE(IniFile::WriteString(path, "Main", "Type", "3"));
    EXPECT_EQ(ReadAll(path), "[Main]\r\nType=3\r\n");

    // The file is rewritten with LF line ends to check that edits turn them into CRLF.
    std::ofstream(path) << "; keep me\n[Main]\nType=3\nAddr=x\n\n[Tail]\nk=v\n";
    // The key line takes the spelling passed here ("type"), while the section header keeps its own
    // ("Main").
    ASSERT_TRUE(IniFile::WriteString(path, "MAIN", "type", "4"));
    // A new key goes at the end of its section, before the blank line.
    ASSERT_TRUE(IniFile::WriteString(path, "main", "New", "n"));
    // A missing section is appended at the end of the file.
    ASSERT_TRUE(IniFile::WriteString(path, "Third", "a", "b"));
    // No value removes the key line.
    ASSERT_TRUE(IniFile::WriteString(path, "main", "Addr", std::nullopt));
    EXPECT_EQ(ReadAll(path),
              "; keep me\r\n[Main]\r\ntype=4\r\nNew=n\r\n\r\n[Tail]\r\nk=v\r\n[Third]\r\na=b\r\n");

    // Deleting a section removes its header and keys; the sections after it stay readable.
    ASSERT_TRUE(IniFile::DeleteSection(path, "tail"));
    EXPECT_EQ(IniFile::GetString(path, "Tail", "k", "gone"), "gone");
    EXPECT_EQ(IniFile::GetString(path, "Third", "a", ""), "b");
}

TEST(IniFileTest, UnwritablePathFails) {
    TempFolder dir;
    std::ofstream(dir.Path() / "file") << "x";
    // The parent of the target is a regular file, so the write must fail.
    EXPECT_FALSE(IniFile::WriteString((dir.Path() / "file" / "c.ini").string(), "s", "k", "v"));
}

}  // namespace
}  // namespace tv
