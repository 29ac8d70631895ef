/*
 * Builds the plug-in's settings. The constructor fills in the built-in password key and watermark
 * tag. Load replaces each one from the settings file only when the value read has exactly the
 * required length and holds only printable ASCII. Current loads once, from the folder of the
 * shared object that holds this code, which dladdr finds.
 */
#include "BrioSettings.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "BrioDefaults.h"
#include "common/IniFile.h"

namespace tv::brio {

namespace {

// The accepted range is space through tilde, 0x20 to 0x7e. An empty string passes, but the length
// checks in Load reject it.
bool Printable(const std::string& text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

}  // namespace

BrioSettings::BrioSettings() : waterMarkTag_(kDefaultWaterMarkTag) {
    std::memcpy(passwordKey_.data(), kDefaultPasswordKey, passwordKey_.size());
}

BrioSettings BrioSettings::Load(const std::string& iniPath) {
    BrioSettings settings;
    std::string key =
        IniFile::GetString(iniPath, kSettingsSection, kPasswordKeyName, kDefaultPasswordKey);
    // A key of any other length, or one with a control byte, keeps the built-in key without any
    // message.
    if (key.size() == settings.passwordKey_.size() && Printable(key)) {
        std::memcpy(settings.passwordKey_.data(), key.data(), key.size());
    }
    std::string tag =
        IniFile::GetString(iniPath, kSettingsSection, kWaterMarkTagName, kDefaultWaterMarkTag);
    if (tag.size() == static_cast<size_t>(kWaterMarkTagSize) && Printable(tag)) {
        settings.waterMarkTag_ = tag;
    }
    return settings;
}

const BrioSettings& BrioSettings::Current() {
    // A function-local static, so the file is read on the first call only and later edits to it
    // are not seen.
    static const BrioSettings settings = Load(ModuleFolder() + kSettingsFileName);
    return settings;
}

std::string BrioSettings::ModuleFolder() {
    Dl_info info{};
    // dladdr on this function's own address names the shared object that contains it; on failure
    // the working folder is used.
    if (dladdr(reinterpret_cast<void*>(&BrioSettings::ModuleFolder), &info) == 0 ||
        info.dli_fname == nullptr) {
        return "./";
    }
    std::filesystem::path dir = std::filesystem::path(info.dli_fname).parent_path();
    return dir.empty() ? std::string("./") : dir.string() + "/";
}

}  // namespace tv::brio
