// Values the recorders and the recording-file plug-in share. The plug-in reads them as settings
// with these built-in defaults; a card written with other values does not open there.
#pragma once

#include <string_view>

namespace mkcard {

// DES key under which the recorders encipher a recording's password (8 printable characters).
inline constexpr std::string_view kPasswordKey = "Tv8rK3qZ";
// Three-character tag of watermarked data blocks.
inline constexpr std::string_view kWatermarkTag = "TVW";
// Password of the protected recordings on the sample card.
inline constexpr std::string_view kSamplePassword = "2718";

}  // namespace mkcard
