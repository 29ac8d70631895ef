#include "scoutlink/CSearchSettings.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/IniFile.h"

namespace tv {

namespace {

constexpr std::string_view kSection = "Search";

// Any value but an empty one or "0" switches the loopback limit on: a typo must not broadcast.
bool Enabled(std::string_view value) {
    return !value.empty() && value != "0";
}

}  // namespace

CSearchSettings CSearchSettings::Load(const std::string& iniPath) {
    CSearchSettings settings;
    settings.loopbackOnly = Enabled(IniFile::GetString(iniPath, kSection, "LoopbackOnly", "0"));
    int32_t searchMs =
        IniFile::GetInt(iniPath, kSection, "SearchMs", static_cast<int32_t>(kDefaultSearchMs));
    // An empty variable counts as unset: only an explicit "0" lifts a limit the file sets.
    if (const char* value = std::getenv("TARNVIEW_SCOUT_LOOPBACK_ONLY"); value && *value) {
        settings.loopbackOnly = Enabled(value);
    }
    if (const char* value = std::getenv("TARNVIEW_SCOUT_SEARCH_MS"); value != nullptr && *value) {
        searchMs = IniFile::ParseInt(value);
    }
    settings.searchMs =
        static_cast<uint32_t>(std::clamp<int64_t>(searchMs, kMinSearchMs, kMaxSearchMs));
    return settings;
}

std::string CSearchSettings::DefaultIniPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&CSearchSettings::DefaultIniPath), &info) == 0 ||
        info.dli_fname == nullptr) {
        return "SCOUTLINK.INI";
    }
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           "SCOUTLINK.INI";
}

}  // namespace tv
