/*
 * Tests the UTF-8 and wide-string conversions. A path with characters of one, two, three and four
 * UTF-8 bytes must survive both directions. Surrogates, values past 0x10FFFF and malformed UTF-8
 * must be refused.
 */
#include "common/WideText.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(WideText, RoundTripsEveryEncodedLength) {
    // One, two, three and four UTF-8 bytes per character.
    const std::wstring wide = L"/tmp/a\u00e9\u20ac\U0001F600.kml";
    const std::string utf8 = "/tmp/a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80.kml";
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToWide(utf8), wide);
    EXPECT_EQ(WideToUtf8(L""), std::string());
}

TEST(WideText, RefusesWhatIsNotText) {
    // A lone surrogate and a value past the Unicode range have no UTF-8 form.
    EXPECT_FALSE(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))));
    EXPECT_FALSE(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))));
    for (const char* bad :
         {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"}) {
        EXPECT_FALSE(Utf8ToWide(bad)) << bad;
    }
}

}  // namespace
}  // namespace tv
