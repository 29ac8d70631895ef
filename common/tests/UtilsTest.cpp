/*
 * Tests the common helpers: wrap-aware elapsed checks, digit and split text helpers, and
 * SYSTEMTIME arithmetic with conversions to and from FILETIME and Unix microseconds. It also
 * covers hex dumps limited by room, and executable and folder paths, with folder creation done
 * inside a TempFolder.
 */
#include "common/Utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/HexDump.h"
#include "common/TimeConv.h"
#include "common/testing/TempFolder.h"

namespace tv {
namespace {

TEST(UtilsTest, ElapsedCheckCountsAWrapAsOneLess) {
    struct Case {
        uint32_t start, now, ms;
        bool elapsed;
    };
    // ElapsedCheck(start, ms, now) is true once now - start reaches ms. Across the wrap from
    // 0xFFFFFF00 to 0x10 the distance counts as 0x10F, so 0x10F is reached and 0x110 is not. With
    // start equal to now, a zero interval has elapsed.
    const Case cases[] = {
        {1000, 1999, 1000, false},         {1000, 2000, 1000, true},
        {0xFFFFFF00u, 0x10, 0x10F, true},  // wrapped: 0x110 - 1
        {0xFFFFFF00u, 0x10, 0x110, false}, {5, 5, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElapsedCheck(c.start, c.ms, c.now), c.elapsed) << c.start << " " << c.now;
    }
}

TEST(UtilsTest, TextHelpers) {
    // An empty string counts as all digits; a sign does not.
    EXPECT_TRUE(AllDigits(""));
    EXPECT_TRUE(AllDigits("0123456789"));
    EXPECT_FALSE(AllDigits("12a"));
    EXPECT_FALSE(AllDigits("-1"));

    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ','), (V{"a", "b", "", "c"}));
    // Split keeps empty fields, so an empty input gives one empty field and a trailing separator
    // gives an empty last field.
    EXPECT_EQ(Split("", ','), (V{""}));
    EXPECT_EQ(Split("a,", ','), (V{"a", ""}));
    EXPECT_EQ(Split("abc", ','), (V{"abc"}));

    // Fields in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds. TimeText leaves out the milliseconds.
    SYSTEMTIME t{2026, 1, 0, 2, 3, 4, 5, 678};
    EXPECT_EQ(TimeText(t), "2026-01-02 03:04:05");
}

TEST(UtilsTest, SecondsBetweenIsSignedAndCrossesDays) {
    SYSTEMTIME a{2024, 2, 0, 28, 23, 59, 30, 0};
    SYSTEMTIME b{2024, 3, 0, 1, 0, 0, 10, 900};
    // 2024 is a leap year, so 23:59:30 on 28 February to 00:00:10 on 1 March is 30 s, plus all of
    // 29 February, plus 10 s. The 900 ms are not counted.
    EXPECT_EQ(SecondsBetween(b, a), 86400 + 40);
    EXPECT_EQ(SecondsBetween(a, b), -(86400 + 40));
    EXPECT_EQ(SecondsBetween(a, a), 0);
}

TEST(UtilsTest, TimeConversions) {
    SYSTEMTIME epoch{1970, 1, 0, 1, 0, 0, 0, 0};
    FILETIME ft = SystemTimeToFileTime(epoch);
    // FILETIME counts 100 ns steps from 1601, so the Unix epoch is 116444736000000000 there and 0
    // in microseconds.
    EXPECT_EQ((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, 116444736000000000ULL);
    EXPECT_EQ(SystemTimeToMicros(epoch), 0u);

    SYSTEMTIME leap{2024, 2, 0, 29, 12, 34, 56, 789};
    uint64_t micros = SystemTimeToMicros(leap);
    EXPECT_EQ(micros, 1709210096789000ULL);
    // The extra 999 microseconds leave the milliseconds at 789, and the day of week is filled in
    // on the way back.
    SYSTEMTIME back = MicrosToSystemTime(micros + 999);
    EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(TimeText(back), "2024-02-29 12:34:56");
    EXPECT_EQ(back.wMilliseconds, 789);
    EXPECT_EQ(FileTimeToMicros(MicrosToFileTime(micros)), micros);
    EXPECT_EQ(TimeText(FileTimeToSystemTime(SystemTimeToFileTime(leap))), TimeText(leap));

    EXPECT_TRUE(IsValidSystemTime(leap));
    SYSTEMTIME bad = leap;
    // A 30 February and a month 13 are both refused.
    bad.wDay = 30;
    EXPECT_FALSE(IsValidSystemTime(bad));
    bad = leap;
    bad.wMonth = 13;
    EXPECT_FALSE(IsValidSystemTime(bad));
}

TEST(UtilsTest, HexDumpCutsToRoom) {
    const uint8_t data[] = {0x00, 0x01, 0xAB, 0xCD, 0xEF, 0x10, 0x7F};
    EXPECT_EQ(HexDump(data, sizeof data, 100), "0001ABCDEF107F");
    EXPECT_EQ(HexDump(data, sizeof data, 16), "0001ABCDEF107F");  // 2 x 7 + 2 fits
    EXPECT_EQ(HexDump(data, sizeof data, 15), "0001ABCDEF10");    // (15 - 2) / 2 = 6 bytes
    // Room 2 leaves space for no byte, and a null pointer gives an empty dump whatever the size.
    EXPECT_EQ(HexDump(data, sizeof data, 2), "");
    EXPECT_EQ(HexDump(nullptr, 4, 100), "");
}

TEST(UtilsTest, ExecutableAndFolders) {
    // The test binary must be named common_tests, and ExeFolder ends with '/' so the two join
    // directly.
    EXPECT_EQ(ExeName(), "common_tests");
    ASSERT_FALSE(ExeFolder().empty());
    EXPECT_EQ(ExeFolder().back(), '/');
    EXPECT_TRUE(std::filesystem::exists(ExeFolder() + ExeName()));

    TempFolder dir;
    std::string deep = (dir.Path() / "a" / "b" / "c").string();
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(CreateFolderPath(deep)) << "existing path is left alone";
    // An empty path is refused.
    EXPECT_FALSE(CreateFolderPath(""));
}

}  // namespace
}  // namespace tv
