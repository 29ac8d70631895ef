#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Conversions between wide text (UTF-32 in wchar_t) and UTF-8. Surrogates and values above
// U+10FFFF in wide text, and malformed or overlong UTF-8, give no result.
std::optional<std::string> WideToUtf8(std::wstring_view text);
std::optional<std::wstring> Utf8ToWide(std::string_view text);

}  // namespace tv
