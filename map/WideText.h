#pragma once

#include <wchar.h>
#include <QString>
#include <optional>

namespace tv::carto {

// Texts that cross the interface as wide strings.
class WideText {
  public:
    // Longest wide text taken in; anything beyond is cut.
    static constexpr size_t kMaxChars = 65536;

    static QString ToQString(const wchar_t* text);
    // A decimal number of degrees within [-limit, limit]; nothing for null, empty, garbage,
    // non-finite or out-of-range text.
    static std::optional<double> Degrees(const wchar_t* text, double limit);
};

}  // namespace tv::carto
