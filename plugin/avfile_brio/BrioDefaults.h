// Built-in values of the plug-in's settings. The recorders use the same ones; the sample-card
// generator and the tests take them from here so that their recordings open and test as valid.
#pragma once

namespace tv::brio {

// Settings file beside the plug-in and its keys.
inline constexpr const char* kSettingsFileName = "avfile_brio.ini";
inline constexpr const char* kSettingsSection = "AVFILE";
inline constexpr const char* kPasswordKeyName = "PasswordKey";
inline constexpr const char* kWaterMarkTagName = "WaterMarkTag";

// DES key under which recordings carry their password: eight printable ASCII characters.
inline constexpr const char* kDefaultPasswordKey = "Tv8rK3qZ";
inline constexpr int kPasswordKeySize = 8;

// Watermark tag: three printable ASCII characters.
inline constexpr const char* kDefaultWaterMarkTag = "TVW";
inline constexpr int kWaterMarkTagSize = 3;

}  // namespace tv::brio
