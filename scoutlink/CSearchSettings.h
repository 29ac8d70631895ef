#pragma once

#include <cstdint>
#include <string>

namespace tv {

// How a search runs: section [Search] of SCOUTLINK.INI beside the library, overridden by the
// environment (TARNVIEW_SCOUT_LOOPBACK_ONLY, TARNVIEW_SCOUT_SEARCH_MS).
struct CSearchSettings {
    static constexpr uint32_t kDefaultSearchMs = 3000;
    static constexpr uint32_t kMinSearchMs = 100;
    static constexpr uint32_t kMaxSearchMs = 60000;

    bool loopbackOnly = false;  // probe the loopback broadcast address only
    uint32_t searchMs = kDefaultSearchMs;

    static CSearchSettings Load(const std::string& iniPath);
    // SCOUTLINK.INI in the folder of the module that holds this code.
    static std::string DefaultIniPath();
};

}  // namespace tv
