#include "common/FixedNumber.h"

#include <array>
#include <charconv>

namespace tv {

std::string FixedNumber(double value, int decimals) {
    // Enough for the widest double (309 integer digits) with the decimals we use.
    std::array<char, 400> text{};
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        return std::string();
    }
    return std::string(text.data(), end);
}

}  // namespace tv
