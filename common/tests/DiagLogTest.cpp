/*
 * Tests DiagLog through a fixture that points it at a temporary folder and swaps its clocks for a
 * settable tick counter and a fixed local time. This keeps file names, reload timing and rotation
 * deterministic. The tests cover the name format and line layout, level filtering and clamping of
 * the size setting. They also cover the settings reload interval across a tick wrap, rotation,
 * pruning of old files and cutting of hex dumps. Finally they check silent failure on bad settings
 * or unusable folders and the module-wide instance.
 */
#include "common/DiagLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/testing/TempFolder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// A log over a temporary folder with a hand-driven clock.
class DiagLogTest : public ::testing::Test {
  protected:
    // Fields in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds; tests move time by changing single fields.
    void SetUp() override { now_ = SYSTEMTIME{2026, 3, 0, 14, 9, 26, 53, 0}; }

    DiagLog::Config MakeConfig() {
        DiagLog::Config config;
        config.settingsPath = (dir_.Path() / "LOG.INI").string();
        config.folder = (dir_.Path() / "Log").string() + "/";
        config.exeName = "tarnview";
        // The clock lambdas capture this, so the config must not outlive the fixture; tests move
        // time by changing tick_ and now_ directly.
        config.tickMs = [this] { return tick_.load(); };
        config.localTime = [this] { return now_; };
        return config;
    }

    // Each call truncates the file, replacing all earlier settings.
    void WriteSettings(const std::string& text) { std::ofstream(dir_.Path() / "LOG.INI") << text; }

    std::vector<fs::path> LogFiles() const {
        std::vector<fs::path> files;
        std::error_code ec;
        // The error_code form yields an empty list when the Log folder does not exist, instead of
        // throwing.
        for (const auto& entry : fs::directory_iterator(dir_.Path() / "Log", ec)) {
            files.push_back(entry.path());
        }
        // Sorted by name, so with names that carry times the earlier file comes first.
        std::sort(files.begin(), files.end());
        return files;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempFolder dir_;
    std::atomic<uint32_t> tick_{1000};
    SYSTEMTIME now_{};
};

TEST_F(DiagLogTest, WritesNamedFileWithFormattedLines) {
    DiagLog log(MakeConfig());
    log.SetModuleName("libkinema");
    // The name keeps the second from before this change (53) next to the time of the write (59);
    // the line carries only the latter.
    now_.wSecond = 59;
    log.Write(2, "open %s -> %d", "a.avi", 7);

    auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(),
              "tarnview----libkinema----2026-03-14 09-26-53----2026-03-14 09-26-59.log");
    EXPECT_EQ(Read(files[0]), "2026-03-14   09:26:59   open a.avi -> 7\r\n");
}

TEST_F(DiagLogTest, LevelFilterAndDefaults) {
    // With LEVEL=3 a level 2 write is dropped and does not even create a file.
    WriteSettings("[LOG]\nLEVEL=3\n");
    DiagLog log(MakeConfig());
    log.Write(2, "dropped");
    EXPECT_TRUE(LogFiles().empty());
    log.Write(3, "kept");
    log.Write(4, "kept too");
    ASSERT_EQ(LogFiles().size(), 1u);
    std::string text = Read(LogFiles()[0]);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("kept too"), std::string::npos);
}

TEST_F(DiagLogTest, SizeOutsideSixTo1024BecomesFive) {
    // A missing, too small, too large, negative or non-numeric SIZE gives 5; SetSize follows the
    // same rule, keeping 7 and turning 5000 into 5.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 5},          {"SIZE=3", 5},    {"SIZE=6", 6},  {"SIZE=1024", 1024},
        {"SIZE=1025", 5}, {"SIZE=2000", 5}, {"SIZE=-7", 5}, {"SIZE=abc", 5},
    };
    for (const auto& [line, expected] : cases) {
        // A lowercase section name is read like the uppercase one.
        WriteSettings("[log]\n" + line + "\n");
        DiagLog log(MakeConfig());
        EXPECT_EQ(log.SizeMiB(), expected) << line;
        log.SetSize(7);
        EXPECT_EQ(log.SizeMiB(), 7);
        log.SetSize(5000);
        EXPECT_EQ(log.SizeMiB(), 5);
    }
}

TEST_F(DiagLogTest, SettingsReloadOnlyAfterAMinute) {
    WriteSettings("[LOG]\nLEVEL=2\n");
    DiagLog log(MakeConfig());
    WriteSettings("[LOG]\nLEVEL=5\n");

    // One millisecond short of the interval the settings are not reread, so level 2 still lets the
    // level 3 line through.
    tick_ += DiagLog::kReloadMs - 1;
    log.Write(3, "before reload");
    EXPECT_EQ(log.Level(), 2);

    // Reaching the interval rereads before filtering: level 5 now drops the level 3 line.
    tick_ += 1;
    log.Write(3, "after reload");
    EXPECT_EQ(log.Level(), 5);
    std::string text = Read(LogFiles().at(0));
    EXPECT_NE(text.find("before reload"), std::string::npos);
    EXPECT_EQ(text.find("after reload"), std::string::npos);
}

TEST_F(DiagLogTest, ReloadSurvivesTickWrap) {
    tick_ = 0xFFFFFFF0u;
    WriteSettings("[LOG]\nLEVEL=2\n");
    DiagLog log(MakeConfig());
    WriteSettings("[LOG]\nLEVEL=9\n");
    // The wrapped distance counts as 100 - 0xFFFFFFF0 - 1 = 115 ms, far too short for a reload.
    tick_ = 100;  // wrapped, about 115 ms later
    log.Write(2, "x");
    EXPECT_EQ(log.Level(), 2);
    // Now the distance counts as 60215 ms, and the test expects that to pass the reload interval.
    tick_ = 60200;
    log.Write(2, "y");
    EXPECT_EQ(log.Level(), 9);
}

TEST_F(DiagLogTest, RotatesAfterTheLineThatPassesOneMiB) {
    DiagLog log(MakeConfig());
    const std::string chunk(4000, 'x');
    // Writing stops once the first file exceeds kRotateBytes; rotation happens only after the line
    // that crosses the limit.
    while (LogFiles().empty() || fs::file_size(LogFiles()[0]) <= DiagLog::kRotateBytes) {
        log.Write(2, "%s", chunk.c_str());
    }
    uintmax_t firstSize = fs::file_size(LogFiles()[0]);
    EXPECT_GT(firstSize, DiagLog::kRotateBytes);
    // The overshoot is at most one chunk plus the date, time and separators of its line.
    EXPECT_LT(firstSize, DiagLog::kRotateBytes + chunk.size() + 64);

    // A later minute gives the next file a different name that sorts after the first.
    now_.wMinute = 27;
    log.Write(2, "next file");
    auto files = LogFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(fs::file_size(files[0]), firstSize);
    EXPECT_NE(Read(files[1]).find("next file"), std::string::npos);
    EXPECT_EQ(log.CurrentFile(), files[1].string());
}

TEST_F(DiagLogTest, PrunesOldestFilesUntilBelowBudget) {
    WriteSettings("[LOG]\nSIZE=6\n");
    fs::create_directories(dir_.Path() / "Log");
    const std::string mib(1 << 20, 'o');
    // Modification times ten hours back and one minute apart make old0 the oldest, so pruning
    // follows file times.
    auto base = fs::file_time_type::clock::now() - std::chrono::hours(10);
    for (int i = 0; i < 7; ++i) {
        fs::path path = dir_.Path() / "Log" / ("old" + std::to_string(i) + ".log");
        std::ofstream(path) << mib;
        fs::last_write_time(path, base + std::chrono::minutes(i));
    }
    fs::create_directories(dir_.Path() / "Log" / "keep-dir");

    DiagLog log(MakeConfig());
    log.Write(2, "fresh");

    std::vector<std::string> names;
    for (const auto& file : LogFiles()) {
        names.push_back(file.filename().string());
    }
    // 7 MiB: two oldest go to get below 6 MiB; directories are never touched.
    EXPECT_EQ(names.size(), 7u);
    // Seven entries remain: old2 to old6, the new log file and keep-dir.
    EXPECT_EQ(std::count(names.begin(), names.end(), "old0.log"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "old1.log"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "old2.log"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "keep-dir"), 1);
}

TEST_F(DiagLogTest, DumpIsCutToFitOneLine) {
    DiagLog log(MakeConfig());
    // Five bytes are written as ten uppercase hex digits without separators, two spaces after the
    // formatted text.
    const uint8_t small[] = {0x00, 0xAB, 0x10, 0xff, 0x7e};
    log.WriteDump(2, small, sizeof small, "frame %d", 3);
    std::vector<uint8_t> big(20000, 0x5A);
    // 20000 bytes would need 40000 hex digits, so the line is cut to about kTextSize.
    log.WriteDump(2, big.data(), big.size());

    std::string text = Read(LogFiles().at(0));
    EXPECT_NE(text.find("   frame 3  00AB10FF7E\r\n"), std::string::npos);
    // The second line starts right after the first CRLF.
    size_t second = text.find("\r\n") + 2;
    size_t lineLength = text.find("\r\n", second) - second;
    EXPECT_LE(lineLength, DiagLog::kTextSize + 32);
    EXPECT_GT(lineLength, DiagLog::kTextSize - 64);
}

TEST_F(DiagLogTest, BadSettingsAndFoldersFailSilently) {
    // LOG.INI that is binary garbage, and one that is a folder: defaults.
    WriteSettings(std::string("\0\xff[LOG\nLEVEL\n=\x01SIZE", 18));
    {
        DiagLog log(MakeConfig());
        EXPECT_EQ(log.Level(), DiagLog::kDefaultLevel);
        EXPECT_EQ(log.SizeMiB(), DiagLog::kDefaultSizeMiB);
    }
    fs::remove(dir_.Path() / "LOG.INI");
    // A folder under the settings name cannot be read as a file, so defaults apply and writing
    // still works.
    fs::create_directory(dir_.Path() / "LOG.INI");
    {
        DiagLog log(MakeConfig());
        EXPECT_EQ(log.Level(), DiagLog::kDefaultLevel);
        log.Write(2, "ok");
    }

    // A log folder that cannot be created (a file stands in its way).
    DiagLog::Config blocked = MakeConfig();
    std::ofstream(dir_.Path() / "blocker") << "x";
    // A folder cannot be created beneath a regular file, so no log file ever opens.
    blocked.folder = (dir_.Path() / "blocker" / "Log").string();
    DiagLog blockedLog(blocked);
    blockedLog.Write(5, "lost");
    EXPECT_EQ(blockedLog.CurrentFile(), "");

    // Over-long folder and module names.
    DiagLog::Config longPath = MakeConfig();
    // A folder name of 5000 characters exceeds the file system's name limit.
    longPath.folder = dir_.Path().string() + "/" + std::string(5000, 'p') + "/";
    DiagLog longLog(longPath);
    longLog.SetModuleName(std::string(1000, 'm'));
    longLog.Write(5, "lost too");
    EXPECT_EQ(longLog.CurrentFile(), "");

    // A module name beyond the file system's name limit loses its lines, nothing more.
    DiagLog named(MakeConfig());
    named.SetModuleName(std::string(1000, 'm'));
    named.Write(2, "lost as well");
    EXPECT_EQ(named.CurrentFile(), "");
}

// The first call creates the instance and later calls return the same pointer until
// DestroyInstance.
TEST(DiagLogInstance, ModuleInstanceLivesUntilDestroyed) {
    DiagLog* log = DiagLog::Instance();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(DiagLog::Instance(), log);
    DiagLog::DestroyInstance();
    EXPECT_EQ(DiagLog::Instance(), nullptr);
    TV_LOG(5, "no instance: %d", 1);  // skipped, no crash
}

}  // namespace
}  // namespace tv
