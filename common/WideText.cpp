/*
 * Converts between UTF-32 wide text and UTF-8 by hand, one code point at a time. Either direction
 * gives up on the whole input at the first surrogate, value above U+10FFFF, malformed sequence or
 * overlong form, rather than substituting a replacement character. Both directions share one
 * scalar-value test. The decoder also checks a minimum for each sequence length, so every code
 * point is accepted only in its shortest encoding.
 */
#include "common/WideText.h"

#include <cstdint>
#include <type_traits>

namespace tv {

// Each wchar_t is taken as one whole code point, which holds only where wchar_t is 32 bits wide.
static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 on this platform");

namespace {

// Scalar values leave out the surrogate range D800 to DFFF, which UTF-8 may not carry.
bool IsScalarValue(uint32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::optional<std::string> WideToUtf8(std::wstring_view text) {
    std::string out;
    // Each code point needs at least one byte, so the input length is a lower bound for the
    // output.
    out.reserve(text.size());
    for (wchar_t w : text) {
        // Going through the unsigned type of the same width first turns a negative wchar_t into a
        // value above 0x10FFFF, which the next test rejects.
        auto c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w));
        if (!IsScalarValue(c)) {
            return std::nullopt;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte form, e.g. U+00E9 (233): 233 >> 6 = 3 gives 0xC3, and 233 & 0x3F = 0x29
            // gives 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four-byte form, e.g. U+1F600 gives F0 9F 98 80: the shifts by 18, 12, 6 and 0 give
            // 0x0, 0x1F, 0x18 and 0x0.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::wstring> Utf8ToWide(std::string_view text) {
    std::wstring out;
    // Each code point takes at least one input byte, so the output never holds more characters
    // than the input has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t c = 0;
        uint32_t minimum = 0;
        // The lead byte sets how many continuation bytes follow and how many payload bits it
        // carries; a stray continuation byte (10xxxxxx) or a byte of 0xF8 and up falls to the last
        // branch.
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // Written as a subtraction from the remaining size so nothing can overflow; i < size keeps
        // size - i - 1 from going below zero.
        if (extra > text.size() - i - 1) {
            return std::nullopt;
        }
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms, e.g. C0 80 decodes to 0, below 0x80; four-byte leads
        // F5 to F7 decode above 0x10FFFF and fail the scalar test.
        if (c < minimum || !IsScalarValue(c)) {
            return std::nullopt;
        }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

}  // namespace tv
