/*
 * Tests the plug-in manager against copies of built test plug-ins laid out under a temporary
 * program folder. SetUp builds the layout and points TV_TEST_PLUGIN_LOG at a log file, and the
 * test plug-ins record their calls there. Each test runs LoadAll on the folder and then checks how
 * many plug-ins loaded, which plug-in answers each request, and the order of init, uninit, open,
 * read, copy and close calls in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/testing/TempFolder.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// A program folder with test plug-ins laid out the way the manager searches, and some that it
// must not load.
class PluginManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = dir_.Path() / "prog";
        // Gamma shares beta's folder, so one plugin/avfile_* folder may hold several plug-ins that
        // all load.
        Place(TEST_PLUGIN_ALPHA, "plugin/avfile_alpha/libavfile_alpha.so");
        Place(TEST_PLUGIN_BETA, "plugin/avfile_beta/libavfile_beta.so");
        Place(TEST_PLUGIN_GAMMA, "plugin/avfile_beta/libavfile_gamma.so");
        // Same file name in a later folder: the first keeps the name.
        Place(TEST_PLUGIN_BETA, "plugin/avfile_zz/libavfile_alpha.so");
        // Not in a plugin/avfile_* folder.
        Place(TEST_PLUGIN_BETA, "libavfile_stray.so");
        Place(TEST_PLUGIN_BETA, "plugin/libavfile_stray.so");
        Place(TEST_PLUGIN_BETA, "plugin/other/libavfile_stray.so");
        // A folder of the searched form whose file is not a library: the scan skips it and still
        // loads the other three.
        fs::create_directories(root_ / "plugin/avfile_broken");
        std::ofstream(root_ / "plugin/avfile_broken/libavfile_broken.so") << "not a library";
        log_ = (dir_.Path() / "calls.log").string();
        // The last argument 1 replaces any value already set, so the plug-ins log to this test's
        // file.
        setenv("TV_TEST_PLUGIN_LOG", log_.c_str(), 1);
    }
    // Unset so the variable does not reach tests that run later in the same process.
    void TearDown() override { unsetenv("TV_TEST_PLUGIN_LOG"); }

    // Creates the target's folders first, since copy_file does not make them.
    void Place(const char* built, const std::string& where) {
        fs::create_directories((root_ / where).parent_path());
        fs::copy_file(built, root_ / where, fs::copy_options::overwrite_existing);
    }

    // Reads the whole log as text; the expected strings below depend on the exact order of lines.
    std::string Calls() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder dir_;
    fs::path root_;
    std::string log_;
};

TEST_F(PluginManagerTest, LoadsOnlyPluginFoldersAndKeepsTheFirstOfAName) {
    CAVFileMgr manager;
    manager.LoadAll(root_.string() + "/");
    EXPECT_EQ(manager.Count(), 3u);  // alpha, beta and gamma; the broken one is skipped
    // beta was initialised twice (once as the duplicate alpha) and the duplicate released.
    EXPECT_EQ(Calls(), "alpha init\nbeta init\ngamma init\nbeta init\nbeta uninit\n");

    std::string name;
    // CheckFile returns 0 with the accepting plug-in's file name, and 1 when no plug-in accepts.
    EXPECT_EQ(manager.CheckFile("/x/alpha.avi", &name), 0);
    EXPECT_EQ(name, "libavfile_alpha.so");
    EXPECT_EQ(manager.CheckFile("/x/both.avi", &name), 0);
    EXPECT_EQ(name, "libavfile_alpha.so") << "the first in name order wins";
    EXPECT_EQ(manager.CheckFile("/x/gamma.avi", &name), 0);
    EXPECT_EQ(name, "libavfile_gamma.so");
    EXPECT_EQ(manager.CheckFile("/x/none.avi", &name), 1);

    // The manager returns beta's value 3 with its name instead of reducing it to 0 or 1.
    EXPECT_EQ(manager.CheckFolder("/beta", nullptr, 0, 0, &name, nullptr, nullptr), 3);
    EXPECT_EQ(name, "libavfile_beta.so");
    EXPECT_EQ(manager.CheckFolder("/gamma", nullptr, 0, 0, &name, nullptr, nullptr), 1)
        << "a plug-in without the function never accepts";

    // After UnloadAll each remaining plug-in logs uninit, in load order.
    manager.UnloadAll();
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_NE(Calls().find("alpha uninit\nbeta uninit\ngamma uninit\n"), std::string::npos);
}

TEST_F(PluginManagerTest, NamedRequestsMatchTheExactName) {
    CAVFileMgr manager;
    manager.LoadAll(root_.string() + "/");
    int found = 0;
    auto count = [](SearchResult*, void* user) { ++*static_cast<int*>(user); };
    // The lambda counts callbacks through user; found is never reset, so it must still be 1 after
    // the two searches below.
    EXPECT_EQ(manager.SearchFile("/f", "libavfile_beta.so", &found, count), 0);
    EXPECT_EQ(found, 1);
    // Names compare case-sensitively: the upper-case name matches no plug-in and returns 1.
    EXPECT_EQ(manager.SearchFile("/f", "LIBAVFILE_BETA.SO", &found, count), 1);
    EXPECT_EQ(manager.SearchFile("/f", "libavfile_gamma.so", &found, count), 1);
    EXPECT_EQ(found, 1);

    // The log must show copy 0 for the 0x100 call and then copy 1 for the 0x17 call.
    EXPECT_EQ(manager.CopyFile("libavfile_beta.so", "a", "b", 0x100), 0);
    EXPECT_EQ(manager.CopyFile("libavfile_beta.so", "a", "b", 0x17), 0);
    // A name that no plug-in has returns 1.
    EXPECT_EQ(manager.CopyFile("nope", "a", "b", 1), 1);
    EXPECT_NE(Calls().find("beta copy 0\nbeta copy 1\n"), std::string::npos);
}

TEST_F(PluginManagerTest, OpenStopsAtAWrongPassword) {
    CAVFileMgr manager;
    manager.LoadAll(root_.string() + "/");
    FileRecord file{};
    int32_t result = 1;

    std::snprintf(file.path, sizeof file.path, "/card/beta.avi");
    // With no name, the manager asks the plug-ins in order, and result receives the answer of the
    // one that decides.
    auto opened = manager.OpenFile(nullptr, &file, 0, nullptr, 0, 0, &result);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(opened->Entity()->Path(), (root_ / "plugin/avfile_beta/libavfile_beta.so").string());
    FrameDescriptor first{}, second{};
    first.length = 99;
    second.length = 99;
    EXPECT_EQ(opened->Read(&first, &second), 1);
    // Releasing the handle closes the file, so beta close follows the read in the log.
    opened.reset();
    EXPECT_NE(Calls().find("beta open\nbeta read cleared\nbeta close\n"), std::string::npos);

    // alpha (first in order) answers 2 for a locked file: beta is not asked.
    std::snprintf(file.path, sizeof file.path, "/card/locked-beta.avi");
    // Reset to 1 so that a 2 can come only from alpha's answer.
    result = 1;
    EXPECT_EQ(manager.OpenFile(nullptr, &file, 0, nullptr, 0, 0, &result), nullptr);
    EXPECT_EQ(result, 2);

    std::snprintf(file.path, sizeof file.path, "/card/none.avi");
    EXPECT_EQ(manager.OpenFile(nullptr, &file, 0, nullptr, 0, 0, &result), nullptr);
    EXPECT_EQ(result, 1) << "the last plug-in's answer";

    result = 7;
    EXPECT_EQ(manager.OpenFile("unknown", &file, 0, nullptr, 0, 0, &result), nullptr);
    EXPECT_EQ(result, 7) << "unknown name leaves the result alone";
}

// With no plug-in loaded, every lookup returns 1 and OpenFile sets result to 1.
TEST(PluginManagerEmpty, EverythingFailsWithOne) {
    CAVFileMgr manager;
    manager.LoadAll("/nonexistent/");
    std::string name;
    FileRecord file{};
    int32_t result = 1;
    EXPECT_EQ(manager.CheckFile("/a.avi", &name), 1);
    EXPECT_EQ(manager.CheckFolder("/", nullptr, 0, 0, &name, nullptr, nullptr), 1);
    EXPECT_EQ(manager.SearchDay("/", "x", nullptr, nullptr), 1);
    EXPECT_EQ(manager.OpenFile(nullptr, &file, 0, nullptr, 0, 0, &result), nullptr);
    EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace tv
