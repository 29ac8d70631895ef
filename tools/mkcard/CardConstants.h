// Values the recorders and the recording-file plug-in share: the plug-in's built-in defaults,
// so that the cards written here open there.
#pragma once

#include <string_view>

#include "plugin/avfile_brio/BrioDefaults.h"

namespace mkcard {

// DES key under which the recorders encipher a recording's password (8 printable characters).
inline constexpr std::string_view kPasswordKey = tv::brio::kDefaultPasswordKey;
// Three-character tag of watermarked data blocks.
inline constexpr std::string_view kWatermarkTag = tv::brio::kDefaultWaterMarkTag;
// Password of the protected recordings on the sample card.
inline constexpr std::string_view kSamplePassword = "2718";

}  // namespace mkcard
