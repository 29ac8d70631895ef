/*
 * Turns wide C strings into QStrings with the length capped at kMaxChars, and parses bounded
 * decimal degree values from them.
 */
#include "map/WideText.h"

#include <cmath>

namespace tv::carto {

QString WideText::ToQString(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    // wcsnlen stops at kMaxChars even if no terminator comes first.
    return QString::fromWCharArray(text, static_cast<qsizetype>(wcsnlen(text, kMaxChars)));
}

std::optional<double> WideText::Degrees(const wchar_t* text, double limit) {
    const QString s = ToQString(text).trimmed();
    if (s.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = s.toDouble(&ok);
    // Both ok and isfinite are checked, so a text that parses yet is not finite is still refused.
    if (!ok || !std::isfinite(value) || std::fabs(value) > limit) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tv::carto
