#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tv::brio {

// The plug-in's settings: the password key and the watermark tag, read once from the settings
// file beside the plug-in. A missing file or a value of the wrong length keeps the built-in one.
class BrioSettings {
  public:
    using PasswordKey = std::array<uint8_t, 8>;

    BrioSettings();  // built-in values
    static BrioSettings Load(const std::string& iniPath);
    // The settings of this plug-in, loaded on first use from the folder the plug-in lies in.
    static const BrioSettings& Current();
    // Folder of the loaded plug-in with a trailing '/'.
    static std::string ModuleFolder();

    const PasswordKey& passwordKey() const { return passwordKey_; }
    const std::string& waterMarkTag() const { return waterMarkTag_; }

  private:
    PasswordKey passwordKey_{};
    std::string waterMarkTag_;
};

}  // namespace tv::brio
