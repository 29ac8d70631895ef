// Searching folder trees written by mkcard through the plug-in's exports: day folders, grouping
// of per-channel files into one result, the "stop" marker and the folder check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestCard.h"
#include "avfile.h"
#include "mkcard/CardConstants.h"
#include "mkcard/RecordingName.h"

namespace cardtest {
namespace {

using mkcard::RecordingName;

// Converts calendar fields to seconds since the epoch with timegm, which reads them as UTC rather
// than local time. The start times written into the recordings therefore don't depend on the
// machine's time zone. Year and month are shifted to tm's 1900-based year and zero-based month.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// One-second recordings are enough for searching.
void WriteRecording(const std::filesystem::path& folder, const std::string& name, int64_t start,
                    int channel = 0, bool composite = false, const std::string& password = "") {
    // Every recording lasts one second, which is why the file search expects a length of 1000 ms.
    // Composite recordings get four cameras and four audio channels, the others one of each.
    auto desc = TestCard::Describe(folder / name, start, 1);
    desc.channel = channel;
    desc.composite = composite;
    desc.cameras = composite ? 4 : 1;
    desc.audioChannels = composite ? 4 : 1;
    desc.password = password;
    TestCard::Write(desc);
}

// The callback is a lambda without captures, so it converts to a plain function pointer; its state
// travels through the user pointer as a Context. Each DayRecord is copied before the callback
// returns. With stopAtFirst the callback overwrites the first four bytes of the record's path with
// "stop". The day test shows this ends the search after one day, with result 1.
std::vector<DayRecord> Days(const std::string& folder, bool stopAtFirst, int* result) {
    struct Context {
        std::vector<DayRecord> days;
        bool stop;
    } context{{}, stopAtFirst};
    *result = AVFILE_SearchDay(folder.c_str(), &context, [](DayRecord* record, void* user) {
        auto* c = static_cast<Context*>(user);
        c->days.push_back(*record);
        if (c->stop) {
            std::memcpy(record->path, "stop", 4);
        }
    });
    return context.days;
}

// Works like Days but for file results: "stop" goes into paths[0], and the search's return value
// is dropped.
std::vector<SearchResult> Files(const std::string& folder, bool stopAtFirst = false) {
    struct Context {
        std::vector<SearchResult> results;
        bool stop;
    } context{{}, stopAtFirst};
    AVFILE_SearchFile(folder.c_str(), &context, [](SearchResult* result, void* user) {
        auto* c = static_cast<Context*>(user);
        c->results.push_back(*result);
        if (c->stop) {
            std::memcpy(result->paths[0], "stop", 4);
        }
    });
    return context.results;
}

// Reads at most AVFILE_KIND_BYTE characters, so the name ends before the kind byte even when no
// terminator comes first. With no slash, find_last_of gives npos, npos + 1 wraps to 0, and the
// whole text is returned.
std::string BaseName(const char* path) {
    const std::string text(path, strnlen(path, AVFILE_KIND_BYTE));
    return text.substr(text.find_last_of('/') + 1);
}

class PluginSearchTest : public ::testing::Test {
  protected:
    // Builds one card that every test in the suite shares. In 2015-01-09 there is a channel 0/1
    // pair three seconds apart (10:49:29, 10:49:32) and one six seconds apart (11:00:00,
    // 11:00:06). The folder also holds a "9_" file on channel 7 that the file test expects not to
    // be reported, a composite, a form-B name, and video/ and alarm/ subfolders. Beside it are
    // 20150110_x, 2015-13-01 (month 13), an empty day and a notes folder.
    static void SetUpTestSuite() {
        AVFILE_Initialize();
        card_ = std::make_unique<TempFolder>();
        const auto& root = card_->Path();
        const auto day = root / "2015-01-09";
        WriteRecording(day, "1_20150109-104929_1030h.avi", Utc(2015, 1, 9, 10, 49, 29), 0);
        WriteRecording(day, "2_20150109-104932_1030h.avi", Utc(2015, 1, 9, 10, 49, 32), 1);
        WriteRecording(day, "1_20150109-110000_1025h.avi", Utc(2015, 1, 9, 11, 0, 0), 0);
        WriteRecording(day, "2_20150109-110006_1025h.avi", Utc(2015, 1, 9, 11, 0, 6), 1);
        WriteRecording(day, "9_20150109-104929_1030h.avi", Utc(2015, 1, 9, 10, 49, 29), 7);
        WriteRecording(day, "1_20150109-120000_1025h.avi", Utc(2015, 1, 9, 12, 0, 0), 0, true);
        WriteRecording(day, "1_2015-01-09_12-30-00.avi", Utc(2015, 1, 9, 12, 30, 0));
        WriteRecording(day / "video", "3_20150109-130000_1025h.avi", Utc(2015, 1, 9, 13, 0, 0), 2);
        WriteRecording(day / "alarm", "1_20150109-140000_1525h.avi", Utc(2015, 1, 9, 14, 0, 0));
        WriteRecording(root / "20150110_x", "1_20150110-080000_1025h.avi",
                       Utc(2015, 1, 10, 8, 0, 0));
        WriteRecording(root / "2015-13-01", "1_20151301-080000_1025h.avi",
                       Utc(2015, 12, 1, 8, 0, 0));
        std::filesystem::create_directories(root / "2015-01-11");  // a day without recordings
        std::filesystem::create_directories(root / "notes");
    }
    // Tears down in the reverse order of setup: the card is removed before the plug-in is
    // uninitialized.
    static void TearDownTestSuite() {
        card_.reset();
        AVFILE_UnInitialize();
    }
    static std::unique_ptr<TempFolder> card_;
};
std::unique_ptr<TempFolder> PluginSearchTest::card_;

// Only 2015-01-09, 20150110_x and the empty 2015-01-11 may be reported. The invalid 2015-13-01 and
// notes must not appear, and the date of 20150110_x comes from the start of its name.
TEST_F(PluginSearchTest, DaySearchTakesBothFolderFormsAndValidDatesOnly) {
    int result = -1;
    auto days = Days(card_->Folder(), false, &result);
    EXPECT_EQ(result, 0);
    std::set<std::string> folders;
    for (const DayRecord& d : days) {
        std::string path = d.path;
        // Every day path must end in '/'; it is popped so the last component can be cut out.
        ASSERT_EQ(path.back(), '/');
        path.pop_back();
        folders.insert(path.substr(path.find_last_of('/') + 1));
    }
    EXPECT_EQ(folders, (std::set<std::string>{"2015-01-09", "20150110_x", "2015-01-11"}));
    for (const DayRecord& d : days) {
        if (std::string(d.path).find("20150110_x") != std::string::npos) {
            EXPECT_EQ(d.year, 2015);
            EXPECT_EQ(d.month, 1);
            EXPECT_EQ(d.day, 10);
        }
    }

    // "stop" ends the search after one day.
    days = Days(card_->Folder(), true, &result);
    // With "stop" written into the first record, the search returns 1 instead of 0 and delivers
    // exactly one day.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(days.size(), 1u);

    // A missing folder gives no days and result 1.
    EXPECT_EQ(Days(card_->Folder() + "missing/", false, &result).size(), 0u);
    EXPECT_EQ(result, 1);
}

TEST_F(PluginSearchTest, FilesGroupIntoPeriods) {
    const auto results = Files(card_->Folder() + "2015-01-09/");
    struct Wanted {
        std::vector<std::string> files;  // by channel
        std::vector<int> channels;
        int type;
        bool composite;
    };
    const std::vector<Wanted> wanted = {
        {{"1_20150109-104929_1030h.avi", "2_20150109-104932_1030h.avi"}, {0, 1}, 0, false},
        {{"1_20150109-110000_1025h.avi"}, {0}, 0, false},
        {{"2_20150109-110006_1025h.avi"}, {1}, 0, false},
        {{"1_20150109-120000_1025h.avi"}, {0}, 0, true},
        {{"1_2015-01-09_12-30-00.avi"}, {0}, 0, false},
        {{"3_20150109-130000_1025h.avi"}, {2}, 0, false},  // video/
        {{"1_20150109-140000_1525h.avi"}, {0}, 5, false},  // alarm/, type digit 5
    };
    // The counts must match exactly, so the channel 7 file and anything else not listed must
    // produce no result.
    ASSERT_EQ(results.size(), wanted.size());
    for (const Wanted& w : wanted) {
        SCOPED_TRACE(w.files.front());
        // Results are matched by the base name of their first file, because the order of the
        // results isn't checked.
        const auto match = std::find_if(results.begin(), results.end(), [&](const SearchResult& r) {
            return BaseName(r.paths[0]) == w.files.front();
        });
        ASSERT_NE(match, results.end());
        // Within a grouped result, paths and channels run in channel order, e.g. 1_…104929 on
        // channel 0 and then 2_…104932 on channel 1.
        ASSERT_EQ(match->count, static_cast<int>(w.files.size()));
        for (size_t i = 0; i < w.files.size(); ++i) {
            EXPECT_EQ(BaseName(match->paths[i]), w.files[i]);
            EXPECT_EQ(match->channels[i], w.channels[i]);
        }
        EXPECT_EQ(match->type, w.type);
        EXPECT_EQ(match->lengthMs, 1000u);
        // The byte at AVFILE_KIND_BYTE, just past the name in paths[0], is 1 for a composite
        // recording and 0 otherwise.
        EXPECT_EQ(match->paths[0][AVFILE_KIND_BYTE], w.composite ? 1 : 0);
    }
    // The period of two files starts with its first file.
    const auto pair = std::find_if(results.begin(), results.end(),
                                   [](const SearchResult& r) { return r.count == 2; });
    ASSERT_NE(pair, results.end());
    // The grouped pair starts at its first file, 10:49:29; the second file starts three seconds
    // later.
    EXPECT_EQ(pair->start.wHour, 10);
    EXPECT_EQ(pair->start.wMinute, 49);
}

// Writing "stop" into the first result's path leaves exactly one result.
TEST_F(PluginSearchTest, StopEndsTheFileSearch) {
    EXPECT_EQ(Files(card_->Folder() + "2015-01-09/", true).size(), 1u);
}

// A missing folder returns 1 from the file search, and the event search on the card root returns 1
// as well. Neither calls the callback, so calls stays 0.
TEST_F(PluginSearchTest, MissingFolderCallsNothing) {
    int calls = 0;
    EXPECT_EQ(AVFILE_SearchFile((card_->Folder() + "missing/").c_str(), &calls,
                                [](SearchResult*, void* user) { ++*static_cast<int*>(user); }),
              1);
    EXPECT_EQ(AVFILE_SearchEvent(card_->Folder().c_str(), &calls,
                                 [](SearchResult*, void* user) { ++*static_cast<int*>(user); }),
              1);
    EXPECT_EQ(calls, 0);
}

// An upper-case extension and a form-B name are accepted. A bare name, a short name, a name
// without the underscore after the channel and a .mp4 extension all give 1.
TEST_F(PluginSearchTest, CheckFileName) {
    struct Case {
        const char* path;
        int result;
    };
    const Case cases[] = {
        {"/card/2015-01-09/1_20150109-104929_1030h.avi", 0},
        {"/card/2015-01-09/1_20150109-104929_1030h.AVI", 0},
        {"/card/1_2015-01-09_12-30-00.avi", 0},
        {"1_20150109-104929_1030h.avi", 1},  // no folder
        {"/card/1_20150109-1049.avi", 1},    // too short
        {"/card/120150109-104929_1030h.avi", 1},
        {"/card/1_20150109-104929_1030h.mp4", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AVFILE_CheckFileName(c.path), c.result) << c.path;
    }
}

// Runs outside the shared fixture, so it initializes and uninitializes the plug-in itself. With
// checking on, an empty list or a wrong password gives 2. Finding the right password second in the
// list gives 0, so every entry is tried. With checking off it gives 0 without any password.
TEST(PluginCheckFolderTest, ProtectedOnlyRecording) {
    AVFILE_Initialize();
    TempFolder card;
    WriteRecording(card.Path() / "2015-01-09", "1_20150109-104929_1030h.avi",
                   Utc(2015, 1, 9, 10, 49, 29), 0, false, std::string(mkcard::kSamplePassword));
    PasswordEntry right{};
    std::memcpy(right.password, mkcard::kSamplePassword.data(), mkcard::kSamplePassword.size());
    PasswordEntry wrong{};
    std::memcpy(wrong.password, "0000", 4);
    PasswordEntry both[2] = {wrong, right};
    struct Case {
        const char* what;
        PasswordEntry* list;
        int count;
        int check;
        int result;
    };
    const Case cases[] = {
        {"check, empty list", nullptr, 0, 1, 2},
        {"check, wrong password", &wrong, 1, 1, 2},
        {"check, right one second in the list", both, 2, 1, 0},
        {"no check", nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Output buffers for the terminal information and I/O names, sized by the plug-in's
        // constants; the test doesn't inspect them.
        uint8_t terminal[AVFILE_TERMINAL_INFO_SIZE];
        uint8_t ioName[AVFILE_IO_NAME_SIZE];
        EXPECT_EQ(
            AVFILE_CheckFolder(card.Folder().c_str(), c.list, c.count, c.check, terminal, ioName),
            c.result)
            << c.what;
    }
    uint8_t terminal[AVFILE_TERMINAL_INFO_SIZE];
    uint8_t ioName[AVFILE_IO_NAME_SIZE];
    // A missing folder gives 1, even with checking on.
    EXPECT_EQ(
        AVFILE_CheckFolder((card.Folder() + "missing/").c_str(), nullptr, 0, 1, terminal, ioName),
        1);
    AVFILE_UnInitialize();
}

}  // namespace
}  // namespace cardtest
