// The plug-in as the playback library sees it: loaded with dlopen, bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BrioDefaults.h"
#include "TestAviWriter.h"
#include "WaterMark.h"
#include "avfile.h"
#include "common/Utils.h"
#include "common/testing/TempFolder.h"

namespace tv::brio::test {
namespace {

// Owns one dlopen handle to the built plug-in for the life of a test, so each test loads and
// unloads it on its own. RTLD_LOCAL keeps the plug-in's symbols out of the global namespace, so
// every export must be looked up through Get. Copying is deleted so the handle is closed exactly
// once.
class Plugin {
  public:
    // RTLD_NOW binds every undefined symbol at load time. A missing dependency therefore makes
    // Loaded() false instead of failing at the first call into the plug-in.
    Plugin() : handle_(dlopen(TV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~Plugin() {
        // A failed dlopen leaves handle_ null, and dlclose is then skipped.
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    template <typename F>
    F* Get(const char* name) const {
        // Casts the dlsym result to a pointer of type F. It is null when the name is not exported.
        // Tests check Loaded() before calling this.
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }

  private:
    void* handle_;
};

// Loads the plug-in in a process of its own, opens and reads a recording, and leaves the process
// the ordinary way, with or without unloading first: the exit status, -1 for a signal.
int LoadUseAndExit(const std::string& recording, bool unloadFirst) {
    // The fork keeps exit-time finalisers, and any crash they cause, inside the child; the parent
    // only reads the wait status.
    pid_t child = ::fork();
    if (child == 0) {
        // The child loads its own copy of the plug-in. The exit codes 10, 11 and 12 name the step
        // that failed, so a failing EXPECT_EQ shows where.
        void* library = ::dlopen(TV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            ::_exit(10);
        }
        auto* open =
            reinterpret_cast<decltype(&AVFILE_FEOpenFile)>(::dlsym(library, "AVFILE_FEOpenFile"));
        auto* close =
            reinterpret_cast<decltype(&AVFILE_FECloseFile)>(::dlsym(library, "AVFILE_FECloseFile"));
        FileRecord record{};
        (void)std::snprintf(record.path, sizeof record.path, "%s", recording.c_str());
        AVFILE_HANDLE handle = nullptr;
        // Short-circuit order: open runs only if both symbols were found, and close runs only if
        // open returned 0.
        if (open == nullptr || close == nullptr || open(&record, 0, nullptr, 0, 0, &handle) != 0 ||
            close(handle) != 0) {
            ::_exit(11);
        }
        // With unloadFirst the library's finalisers run at dlclose, before the exit handlers;
        // without it they run during exit.
        if (unloadFirst && ::dlclose(library) != 0) {
            ::_exit(12);
        }
        // Unlike _exit, std::exit runs the static destructors and atexit handlers. A crash there
        // ends the child by a signal, which the parent reports as -1.
        std::exit(0);  // the exit handlers and the library's finalisers
    }
    int status = 0;
    // -2 marks a failed fork or waitpid, so it cannot be confused with -1 (signal) or 10–12 (child
    // steps).
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -2;
    }
    // A normal exit(0) gives 0. A child killed by SIGSEGV is not WIFEXITED, so it gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ten video frames with only the first a key frame are enough for one open and close. Both the
// unloaded and the still-loaded exit paths must end with status 0.
TEST(Exports, ProcessEndsCleanlyWithThePluginLoadedOrUnloaded) {
    TempFolder dir;
    TestAviWriter w;
    for (int i = 0; i < 10; ++i) {
        w.AddVideo(i == 0);
    }
    std::string path = dir.Folder() + "1_20150109-104929_1030h.avi";
    w.Write(path);
    EXPECT_EQ(LoadUseAndExit(path, false), 0);
    EXPECT_EQ(LoadUseAndExit(path, true), 0);
}

// NOLINTNEXTLINE(bugprone-macro-parentheses): declares a variable named after the export
#define BIND(name) auto* name = plugin.Get<decltype(::name)>(#name)

TEST(Exports, AllTwentyAreBoundByName) {
    Plugin plugin;
    ASSERT_TRUE(plugin.Loaded()) << dlerror();
    for (const char* name :
         {"AVFILE_Initialize",        "AVFILE_UnInitialize",     "AVFILE_CheckFileName",
          "AVFILE_CheckFolder",       "AVFILE_SearchDay",        "AVFILE_SearchFile",
          "AVFILE_SearchEvent",       "AVFILE_FEOpenFile",       "AVFILE_FECloseFile",
          "AVFILE_FEGetWaveFormat",   "AVFILE_FEGetFileInfo",    "AVFILE_FEGetIOName",
          "AVFILE_FEGetTerminalInfo", "AVFILE_FESeekBegin",      "AVFILE_FEReadFrame",
          "AVFILE_FESeekIFrame",      "AVFILE_FEBackwardIFrame", "AVFILE_FEForwardIFrame",
          "AVFILE_CheckWaterMark",    "AVFILE_FECopyFile"}) {
        // Get<void> only tests that the name is present. Streaming the name into the failure
        // message shows which export is missing.
        EXPECT_NE(plugin.Get<void>(name), nullptr) << name;
    }
    // BIND declares a local pointer named after the export, shadowing the avfile.h declaration.
    // decltype(::name) takes the prototype from that header, so the call below is type-checked at
    // compile time.
    BIND(AVFILE_Initialize);
    EXPECT_EQ(AVFILE_Initialize(), 0);

    // The plug-in writes its own log, under its own module name, beside the program.
    bool logged = false;
    std::error_code ec;
    // The error_code overload turns a missing Log folder into an empty loop instead of an
    // exception. The test then fails at EXPECT_TRUE(logged).
    for (const auto& entry : std::filesystem::directory_iterator(ExeFolder() + "Log", ec)) {
        std::string name = entry.path().filename().string();
        if (name.find("----libavfile_brio----") == std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Once any matching log file mentions the call, logged stays true.
        logged = logged || text.find("AVFILE_Initialize") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// Each call with a null handle must return 1, and ReadFrame must not write into its result.
TEST(Exports, NullHandlesFail) {
    Plugin plugin;
    ASSERT_TRUE(plugin.Loaded());
    BIND(AVFILE_FEReadFrame);
    BIND(AVFILE_FECloseFile);
    BIND(AVFILE_FESeekBegin);
    BIND(AVFILE_FESeekIFrame);
    BIND(AVFILE_FEGetFileInfo);
    FrameDescriptor result{};
    // 77 is a sentinel: if ReadFrame touched result, length would no longer be 77.
    result.length = 77;
    FrameDescriptor request{};
    EXPECT_EQ(AVFILE_FEReadFrame(nullptr, &result, &request), 1);
    EXPECT_EQ(result.length, 77u);
    EXPECT_EQ(AVFILE_FECloseFile(nullptr), 1);
    EXPECT_EQ(AVFILE_FESeekBegin(nullptr), 1);
    EXPECT_EQ(AVFILE_FESeekIFrame(nullptr, 0, 0), 1);
    RecordFileInfo info{};
    EXPECT_EQ(AVFILE_FEGetFileInfo(nullptr, &info), 1);
}

// Sixty frames with a key frame every 20 puts key frames at 0, 20 and 40, which the stepping
// checks below rely on.
TEST(Exports, OpenReadAndStepThroughTheTable) {
    Plugin plugin;
    ASSERT_TRUE(plugin.Loaded());
    BIND(AVFILE_FEOpenFile);
    BIND(AVFILE_FECloseFile);
    BIND(AVFILE_FEGetWaveFormat);
    BIND(AVFILE_FEGetFileInfo);
    BIND(AVFILE_FEGetTerminalInfo);
    BIND(AVFILE_FEGetIOName);
    BIND(AVFILE_FEReadFrame);
    BIND(AVFILE_FESeekIFrame);
    BIND(AVFILE_FEBackwardIFrame);
    BIND(AVFILE_FEForwardIFrame);
    BIND(AVFILE_CheckFileName);

    TempFolder dir;
    TestAviWriter w;
    for (int i = 0; i < 60; ++i) {
        w.AddVideo(i % 20 == 0, 300, i == 0 ? 0x41 : 0);
    }
    w.strf[0] = 0x00010001;
    // Even though the header says 8 bits, GetWaveFormat is expected to report 16 bits and a block
    // align of 2.
    w.strf[2] = 8;  // the first stream says 8 bits
    std::string path = dir.Folder() + "1_20150109-104929_1030h.AVI";
    w.Write(path);
    // A full path ending in upper-case .AVI passes the name check, while the bare name without a
    // folder is expected to return 1.
    EXPECT_EQ(AVFILE_CheckFileName(path.c_str()), 0);
    EXPECT_EQ(AVFILE_CheckFileName("1_20150109-104929_1030h.avi"), 1);

    FileRecord record{};
    // The handle is preset to a sentinel so the test can show that a failed open leaves it
    // unwritten.
    AVFILE_HANDLE handle = reinterpret_cast<AVFILE_HANDLE>(0x1234);
    (void)std::snprintf(record.path, sizeof record.path, "%s",
                        (dir.Folder() + "1_20150109-104929_1030h.mp4").c_str());
    EXPECT_EQ(AVFILE_FEOpenFile(&record, 0, nullptr, 0, 0, &handle), 1);
    EXPECT_EQ(handle, reinterpret_cast<AVFILE_HANDLE>(0x1234));

    (void)std::snprintf(record.path, sizeof record.path, "%s", path.c_str());
    ASSERT_EQ(AVFILE_FEOpenFile(&record, 0, nullptr, 0, 0, &handle), 0);
    WAVEFORMATEX format{};
    int32_t frameLength = 0;
    int32_t codec = 0;
    // reserved starts at 9, so reading 0 afterwards proves the call wrote it.
    int32_t reserved = 9;
    EXPECT_EQ(AVFILE_FEGetWaveFormat(handle, &format, &frameLength, &codec, &reserved), 0);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nBlockAlign, 2);
    EXPECT_EQ(reserved, 0);
    RecordFileInfo info{};
    EXPECT_EQ(AVFILE_FEGetFileInfo(handle, &info), 0);
    EXPECT_EQ(info.lengthMs, 10000u);

    uint8_t terminal[AVFILE_TERMINAL_INFO_SIZE];
    // Filling with 0xff shows that bytes 0 and 99 are cleared even though the call returns 1.
    std::memset(terminal, 0xff, sizeof terminal);
    EXPECT_EQ(AVFILE_FEGetTerminalInfo(handle, terminal), 1);
    EXPECT_EQ(terminal[0], 0);
    EXPECT_EQ(terminal[99], 0);
    uint8_t io[AVFILE_IO_NAME_SIZE];
    EXPECT_EQ(AVFILE_FEGetIOName(handle, io), 1);

    // Backward moves later in time, Forward earlier.
    FrameDescriptor result{};
    FrameDescriptor request{};
    ASSERT_EQ(AVFILE_FEReadFrame(handle, &result, &request), 0);
    result = {};
    // After the first read, two Backward steps reach key frames 20 and 40, and one Forward step
    // returns to 20.
    ASSERT_EQ(AVFILE_FEBackwardIFrame(handle, &result, &request), 0);
    EXPECT_EQ(TestAviWriter::FrameNumber(result.data), 20u);
    result = {};
    ASSERT_EQ(AVFILE_FEBackwardIFrame(handle, &result, &request), 0);
    EXPECT_EQ(TestAviWriter::FrameNumber(result.data), 40u);
    result = {};
    ASSERT_EQ(AVFILE_FEForwardIFrame(handle, &result, &request), 0);
    EXPECT_EQ(TestAviWriter::FrameNumber(result.data), 20u);

    // The target is kStart seconds in microseconds plus 3 s. It is passed as its low and high
    // 32-bit halves.
    uint64_t at = static_cast<uint64_t>(TestAviWriter::kStart) * 1000000 + 3000000;
    EXPECT_EQ(
        AVFILE_FESeekIFrame(handle, static_cast<uint32_t>(at), static_cast<uint32_t>(at >> 32)), 0);
    result = {};
    ASSERT_EQ(AVFILE_FEReadFrame(handle, &result, &request), 0);
    EXPECT_EQ(TestAviWriter::FrameNumber(result.data), 20u);  // index 18, then the key frame
    EXPECT_EQ(AVFILE_FECloseFile(handle), 0);
}

// CheckWaterMark returns 0 for a match and 1 otherwise. The cases cover a bare four-byte tag, a
// block with a computed trailer, a mismatched length, a damaged tag, a short buffer and a null
// buffer.
TEST(Exports, WaterMark) {
    Plugin plugin;
    ASSERT_TRUE(plugin.Loaded());
    BIND(AVFILE_CheckWaterMark);
    const std::string tag = kDefaultWaterMarkTag;

    // Four bytes: the tag's 24-bit number plus any fourth byte.
    char four[4] = {tag[0], tag[1], tag[2], '\x7f'};
    EXPECT_EQ(AVFILE_CheckWaterMark(four, 4), 0);

    std::vector<char> block(100, 'a');
    // The trailer is computed for exactly 100 bytes and this tag, then appended so the buffer ends
    // with it (100 + 4 = 104).
    uint32_t trailer = WaterMark::Trailer(block.size(), tag);
    block.resize(104);
    std::memcpy(block.data() + 100, &trailer, 4);
    EXPECT_EQ(AVFILE_CheckWaterMark(block.data(), 104), 0);
    // The same trailer on a longer block does not fit it.
    std::vector<char> longer(200, 'a');
    std::memcpy(longer.data() + 196, four, 4);
    EXPECT_EQ(AVFILE_CheckWaterMark(longer.data(), 200), 1);
    // Zeroing the second tag byte must make the check fail.
    char zero[4] = {tag[0], 0, tag[2], 0};
    EXPECT_EQ(AVFILE_CheckWaterMark(zero, 4), 1);
    // Three bytes are too short for a trailer, and null with length 0 must fail as well.
    EXPECT_EQ(AVFILE_CheckWaterMark(four, 3), 1);
    EXPECT_EQ(AVFILE_CheckWaterMark(nullptr, 0), 1);
}

TEST(Exports, CopyFile) {
    Plugin plugin;
    ASSERT_TRUE(plugin.Loaded());
    BIND(AVFILE_FECopyFile);
    TempFolder dir;
    std::ofstream(dir.Folder() + "a") << "new";
    std::ofstream(dir.Folder() + "b") << "old";
    // Reads only the first whitespace-separated word of the file, which is enough for these
    // one-word files.
    auto text = [&](const std::string& name) {
        std::ifstream in(dir.Folder() + name);
        std::string s;
        in >> s;
        return s;
    };
    // With flag 1 an existing destination is not replaced: the call returns 1 and b still says
    // old. With 0x100 the copy overwrites it. With flag 1 and a new name c it succeeds.
    EXPECT_EQ(AVFILE_FECopyFile((dir.Folder() + "a").c_str(), (dir.Folder() + "b").c_str(), 1), 1);
    EXPECT_EQ(text("b"), "old");
    EXPECT_EQ(AVFILE_FECopyFile((dir.Folder() + "a").c_str(), (dir.Folder() + "b").c_str(), 0x100),
              0);
    EXPECT_EQ(text("b"), "new");
    EXPECT_EQ(AVFILE_FECopyFile((dir.Folder() + "a").c_str(), (dir.Folder() + "c").c_str(), 1), 0);
    // A source that does not exist fails with 1.
    EXPECT_EQ(AVFILE_FECopyFile((dir.Folder() + "none").c_str(), (dir.Folder() + "d").c_str(), 0),
              1);
}

TEST(Exports, SearchesThroughTheTable) {
    Plugin plugin;
    ASSERT_TRUE(plugin.Loaded());
    BIND(AVFILE_SearchDay);
    BIND(AVFILE_SearchFile);
    BIND(AVFILE_SearchEvent);
    BIND(AVFILE_CheckFolder);
    TempFolder card;
    std::filesystem::create_directories(card.Folder() + "2015-01-09");
    TestAviWriter w;
    for (int i = 0; i < 10; ++i) {
        w.AddVideo(i == 0);
    }
    w.Write(card.Folder() + "2015-01-09/1_20150109-104929_1030h.avi");
    int days = 0;
    // Captureless lambdas convert to plain function pointers. The user pointer carries each
    // counter, so the number of callbacks can be counted.
    EXPECT_EQ(AVFILE_SearchDay(card.Folder().c_str(), &days,
                               [](DayRecord*, void* user) { ++*static_cast<int*>(user); }),
              0);
    EXPECT_EQ(days, 1);
    int files = 0;
    // The return value of SearchFile is not checked; only the single callback is.
    AVFILE_SearchFile((card.Folder() + "2015-01-09/").c_str(), &files,
                      [](SearchResult*, void* user) { ++*static_cast<int*>(user); });
    EXPECT_EQ(files, 1);
    int events = 0;
    // A day folder holding this single recording makes SearchEvent return 1 with no callbacks.
    EXPECT_EQ(AVFILE_SearchEvent((card.Folder() + "2015-01-09/").c_str(), &events,
                                 [](SearchResult*, void* user) { ++*static_cast<int*>(user); }),
              1);
    EXPECT_EQ(events, 0);
    uint8_t terminal[AVFILE_TERMINAL_INFO_SIZE];
    uint8_t io[AVFILE_IO_NAME_SIZE];
    EXPECT_EQ(AVFILE_CheckFolder(card.Folder().c_str(), nullptr, 0, 1, terminal, io), 0);
    EXPECT_EQ(AVFILE_CheckFolder((card.Folder() + "missing").c_str(), nullptr, 0, 1, terminal, io),
              1);
    // The missing folder makes SearchDay return 1 even with null user and callback arguments.
    EXPECT_EQ(AVFILE_SearchDay((card.Folder() + "missing").c_str(), nullptr, nullptr), 1);
}

}  // namespace
}  // namespace tv::brio::test
