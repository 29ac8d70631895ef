/*
 * Turns bytes into uppercase hex text cut to the room given; a null pointer or a room under 2
 * gives an empty string.
 */
#include "common/HexDump.h"

#include <cstdint>

namespace tv {

std::string HexDump(const void* data, size_t length, size_t room) {
    if (data == nullptr || room < 2) {
        return {};
    }
    if (room < 2 * length + 2) {
        // Room 10, length 8: 10 < 18, so (10 - 2) / 2 = 4 bytes, 8 characters.
        length = (room - 2) / 2;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string text;
    text.reserve(2 * length);
    for (size_t i = 0; i < length; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace tv
