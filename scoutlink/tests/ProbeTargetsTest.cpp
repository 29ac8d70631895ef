/*
 * Checks two parts of the search setup: how CProbeTargets turns a list of interfaces into
 * broadcast addresses to probe, and how CSearchSettings combines an ini file with two environment
 * variables. The settings tests write the ini into a temporary folder and use EnvOverride to set
 * or clear each variable for one scope, restoring what was there before, so every case starts from
 * known input.
 */
#include "scoutlink/CProbeTargets.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/testing/TempFolder.h"
#include "scoutlink/CSearchSettings.h"

namespace tv {
namespace {

constexpr uint32_t kLoopback = CProbeTargets::kLoopbackBroadcast;
// Both flags are needed: eth1 below has only IFF_BROADCAST and is dropped as down.
constexpr unsigned kUp = IFF_UP | IFF_BROADCAST;

TEST(ProbeTargets, BroadcastOfEveryUsableInterfaceThenLoopback) {
    std::vector<CProbeTargets::Interface> interfaces = {
        {"eth0", kUp, 0xC0A801FF},               // 192.168.1.255
        {"eth1", IFF_BROADCAST, 0x0A0000FF},     // down
        {"wlan0", kUp, 0x0A00FFFF},              // 10.0.255.255
        {"eth0:1", kUp, 0xC0A801FF},             // same network again
        {"lo", kUp | IFF_LOOPBACK, 0x7F0000FF},  // loopback is probed once, at the end
        {"odd", kUp, 0},                         // no broadcast address
    };
    // Order follows the input: eth1 is down, eth0:1 repeats eth0's address, lo and the zero
    // address are left out, and loopback is appended once at the end. An empty list still yields
    // the loopback target.
    EXPECT_EQ(CProbeTargets::Choose(interfaces, false),
              (std::vector<uint32_t>{0xC0A801FF, 0x0A00FFFF, kLoopback}));
    EXPECT_EQ(CProbeTargets::Choose({}, false), std::vector<uint32_t>{kLoopback});
}

TEST(ProbeTargets, LoopbackOnlyNeverNamesAnotherAddress) {
    std::vector<CProbeTargets::Interface> interfaces = {{"eth0", kUp, 0xC0A801FF}};
    EXPECT_EQ(CProbeTargets::Choose(interfaces, true), std::vector<uint32_t>{kLoopback});
    EXPECT_TRUE(CProbeTargets::IsLoopback(kLoopback));
    EXPECT_FALSE(CProbeTargets::IsLoopback(0xC0A801FF));
}

// Sets or clears an environment variable for one scope.
class EnvOverride {
  public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv can change the string getenv pointed
        // to.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was unset, so the destructor unsets it again instead of setting an
    // empty value.
    std::optional<std::string> old_;
};

class SearchSettingsTest : public ::testing::Test {
  protected:
    // Each call truncates and rewrites the file; the temporary stream flushes and closes at the
    // end of the statement.
    void WriteIni(const std::string& text) { std::ofstream(ini_) << text; }

    tv::TempFolder folder_;
    // Declared after folder_, so the folder exists when this path is built from it.
    std::string ini_ = (folder_ / "SCOUTLINK.INI").string();
};

TEST_F(SearchSettingsTest, DefaultsWithoutFileOrEnvironment) {
    EnvOverride loopback("TARNVIEW_SCOUT_LOOPBACK_ONLY", nullptr);
    EnvOverride time("TARNVIEW_SCOUT_SEARCH_MS", nullptr);
    CSearchSettings settings = CSearchSettings::Load(ini_);
    EXPECT_FALSE(settings.loopbackOnly);
    EXPECT_EQ(settings.searchMs, CSearchSettings::kDefaultSearchMs);
}

TEST_F(SearchSettingsTest, FileThenEnvironment) {
    struct Case {
        const char* ini;
        const char* envLoopback;
        const char* envMs;
        bool loopbackOnly;
        uint32_t searchMs;
    };
    // The environment overrides the file: in the second row the file's LoopbackOnly=1 loses to
    // "0". An empty value counts as unset, and SearchMs is clamped, so 5 and -4 become
    // kMinSearchMs and 999999 becomes kMaxSearchMs.
    const Case cases[] = {
        {"[Search]\nLoopbackOnly=1\nSearchMs=1500\n", nullptr, nullptr, true, 1500},
        {"[Search]\nLoopbackOnly=1\n", "0", nullptr, false, 3000},
        {"[Search]\nLoopbackOnly=0\n", "1", "250", true, 250},
        {"", "yes", nullptr, true, 3000},  // any value but "0" limits the search
        {"", "", nullptr, false, 3000},
        {"[Search]\nLoopbackOnly=1\n", "", nullptr, true, 3000},  // empty counts as unset
        {"[Search]\nSearchMs=5\n", nullptr, nullptr, false, CSearchSettings::kMinSearchMs},
        {"", nullptr, "999999", false, CSearchSettings::kMaxSearchMs},
        {"", nullptr, "-4", false, CSearchSettings::kMinSearchMs},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        // Constructed inside the loop, so both variables are restored before the next case.
        EnvOverride loopback("TARNVIEW_SCOUT_LOOPBACK_ONLY", c.envLoopback);
        EnvOverride time("TARNVIEW_SCOUT_SEARCH_MS", c.envMs);
        CSearchSettings settings = CSearchSettings::Load(ini_);
        EXPECT_EQ(settings.loopbackOnly, c.loopbackOnly)
            << c.ini << " / " << (c.envLoopback ? c.envLoopback : "-");
        EXPECT_EQ(settings.searchMs, c.searchMs) << c.ini << " / " << (c.envMs ? c.envMs : "-");
    }
}

TEST(SearchSettings, IniFileLiesBesideTheModule) {
    std::string path = CSearchSettings::DefaultIniPath();
    EXPECT_TRUE(path.ends_with("/SCOUTLINK.INI")) << path;
}

}  // namespace
}  // namespace tv
