/*
 * Tests the searches of CFileSearchOrca and the name parsing of RecordFileName against recordings
 * written into a fresh temporary folder for each test. WriteRecording builds each file with
 * TestAviWriter. The tests then call SearchFile, SearchDay or CheckFolder and keep what the
 * callbacks Collect and Days receive. A callback can write "stop" into the path it was handed, and
 * the tests expect the search to end there, even before subfolders it has not yet visited. The
 * tests expect 0 on success, 1 for a missing or empty folder or a stopped day search, and 2 when a
 * protected recording meets an empty password.
 */
#include "CFileSearchOrca.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "BrioDefaults.h"
#include "RecordFileName.h"
#include "TestAviWriter.h"
#include "common/testing/TempFolder.h"

namespace tv::brio::test {
namespace {

namespace fs = std::filesystem;

// A small recording whose header carries the time of its name.
void WriteRecording(const std::string& path, int32_t start, uint8_t composite = 0,
                    const char* password = nullptr) {
    // The header spans two seconds (stopTime minus startTime), which the searches report as
    // lengthMs 2000.
    TestAviWriter w;
    w.header.startTime = start;
    w.header.stopTime = start + 2;
    w.header.composite = composite;
    // Ten video frames of 300 bytes each; only the first is a key frame.
    for (int i = 0; i < 10; ++i) {
        w.AddVideo(i == 0, 300);
    }
    // Protect enciphers only chunks that are already added, so it must follow the AddVideo calls.
    if (password != nullptr) {
        w.Protect(password, kDefaultPasswordKey);
    }
    // Creates the day folder and any subfolder, such as video/ or ALARM/, before the file is
    // written.
    fs::create_directories(fs::path(path).parent_path());
    w.Write(path);
}

// Gathers one entry per callback: results keeps the whole SearchResult, while paths and channels
// keep that result's file names and channel numbers in the order given.
struct Found {
    std::vector<std::vector<std::string>> paths;
    std::vector<std::vector<int>> channels;
    std::vector<SearchResult> results;
    // The default -1 never equals a result count, so the search runs to its end.
    int stopAfter = -1;
};

// Callback for SearchFile; user is the Found passed by Search. Only file names are kept, so the
// expectations do not depend on the temporary folder.
void Collect(SearchResult* r, void* user) {
    auto* found = static_cast<Found*>(user);
    found->results.push_back(*r);
    std::vector<std::string> paths;
    std::vector<int> channels;
    for (int i = 0; i < r->count; ++i) {
        paths.push_back(fs::path(std::string(r->paths[i])).filename().string());
        channels.push_back(r->channels[i]);
    }
    found->paths.push_back(paths);
    found->channels.push_back(channels);
    // When the number of results reaches stopAfter, the first four bytes of the first path become
    // "stop". With stopAfter 1, the StopMarker test expects exactly one result.
    if (static_cast<int>(found->results.size()) == found->stopAfter) {
        std::memcpy(r->paths[0], "stop", 4);
    }
}

// TestAviWriter's start time, which matches 10:49:29 in the names below. Seconds added to it give
// the later names: +631 is 11:00:00 and +4231 is 12:00:00.
constexpr int32_t k104929 = TestAviWriter::kStart;

// Each test gets a fresh TempFolder and its own search object.
class SearchTest : public ::testing::Test {
  protected:
    // Runs SearchFile on one day folder with Collect and returns what it gathered.
    Found Search(const std::string& folder, int stopAfter = -1) {
        Found found;
        found.stopAfter = stopAfter;
        search_.SearchFile(folder, &found, &Collect);
        return found;
    }
    TempFolder card_;
    CFileSearchOrca search_;
};

// Files of different channel digits join one result when their times are within five seconds.
// 104929 and 104932 are 3 s apart and join; 110000 and 110006 are 6 s apart and stay separate. A
// different type digit (1130h) gets its own result. Channel digit 9 and a name without the pattern
// are not listed.
TEST_F(SearchTest, PerChannelFilesGroupWithinFiveSeconds) {
    std::string day = card_.Folder() + "20150109/";
    WriteRecording(day + "1_20150109-104929_1030h.avi", k104929);
    WriteRecording(day + "2_20150109-104932_1030h.avi", k104929 + 3);
    WriteRecording(day + "1_20150109-110000_1030h.avi", k104929 + 631);
    WriteRecording(day + "2_20150109-110006_1030h.avi", k104929 + 637);  // 6 s apart
    WriteRecording(day + "3_20150109-110001_1130h.avi", k104929 + 632);  // other type digit
    WriteRecording(day + "9_20150109-104929_1030h.avi", k104929);        // channel digit 9
    WriteRecording(day + "x.avi", k104929);
    Found found = Search(day);
    ASSERT_EQ(found.paths.size(), 4u);
    // Channel digits 1 and 2 in the names come back as channels 0 and 1.
    EXPECT_EQ(found.paths[0], (std::vector<std::string>{"1_20150109-104929_1030h.avi",
                                                        "2_20150109-104932_1030h.avi"}));
    EXPECT_EQ(found.channels[0], (std::vector<int>{0, 1}));
    const SearchResult& first = found.results[0];
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.start.wHour, 10);
    EXPECT_EQ(first.start.wMinute, 49);
    EXPECT_EQ(first.start.wSecond, 29);  // the first file with a length describes it
    // stopTime minus startTime is 2 s, which gives 2000 ms.
    EXPECT_EQ(first.lengthMs, 2000u);
    EXPECT_EQ(first.type, 0);
    EXPECT_EQ(found.paths[1], (std::vector<std::string>{"1_20150109-110000_1030h.avi"}));
    EXPECT_EQ(found.paths[2], (std::vector<std::string>{"2_20150109-110006_1030h.avi"}));
    // The type-1 file at 11:00:01 is expected after the type-0 file at 11:00:06.
    EXPECT_EQ(found.paths[3], (std::vector<std::string>{"3_20150109-110001_1130h.avi"}));
    EXPECT_EQ(found.results[3].type, 1);
}

// With stopAfter 1 only the first result arrives, although the third recording lies in video/.
// Stopping therefore also ends the walk into subfolders.
TEST_F(SearchTest, StopMarkerEndsTheWholeSearch) {
    std::string day = card_.Folder() + "20150109/";
    WriteRecording(day + "1_20150109-104929_1030h.avi", k104929);
    WriteRecording(day + "1_20150109-110000_1030h.avi", k104929 + 631);
    WriteRecording(day + "video/1_20150109-120000_1030h.avi", k104929 + 4231);
    EXPECT_EQ(Search(day).paths.size(), 3u);
    EXPECT_EQ(Search(day, 1).paths.size(), 1u);
}

// The day folder itself, video/, ALARM/ and video/alarm/ are searched; other/ is not. The file in
// video/alarm/ uses the dashed name form. The expected order goes folder by folder, not by time:
// the 13:00 file from video/alarm/ comes before the 12:00 file from ALARM/.
TEST_F(SearchTest, VideoAndAlarmSubfoldersAreSearched) {
    std::string day = card_.Folder() + "2015-01-09/";
    WriteRecording(day + "1_20150109-104929_1030h.avi", k104929);
    WriteRecording(day + "video/1_20150109-110000_1030h.avi", k104929 + 631);
    WriteRecording(day + "ALARM/1_20150109-120000_1130h.avi", k104929 + 4231);
    WriteRecording(day + "video/alarm/1_2015-01-09_13-00-00_x.avi", k104929 + 7831);
    WriteRecording(day + "other/1_20150109-140000_1030h.avi", k104929 + 11431);
    Found found = Search(day);
    std::vector<std::string> names;
    for (const auto& p : found.paths) {
        names.push_back(p[0]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "1_20150109-104929_1030h.avi", "1_20150109-110000_1030h.avi",
                         "1_2015-01-09_13-00-00_x.avi", "1_20150109-120000_1130h.avi"}));
    // A missing folder returns 1. The user pointer is null here, so the test also expects no
    // callback.
    EXPECT_EQ(search_.SearchFile(card_.Folder() + "missing/", nullptr, &Collect), 1);
    // SearchEvent on this day folder is expected to return 1.
    EXPECT_EQ(search_.SearchEvent(day, &found, &Collect), 1);
}

// The header's composite byte shows up in the result's first path at AVFILE_KIND_BYTE: 1 for the
// first recording and 0 for the second.
TEST_F(SearchTest, CompositeFileIsMarkedInItsFirstPath) {
    std::string day = card_.Folder() + "20150109/";
    WriteRecording(day + "1_20150109-104929_1030h.avi", k104929, 1);
    WriteRecording(day + "1_20150109-110000_1030h.avi", k104929 + 631, 0);
    Found found = Search(day);
    ASSERT_EQ(found.results.size(), 2u);
    EXPECT_EQ(found.results[0].paths[0][AVFILE_KIND_BYTE], 1);
    EXPECT_EQ(found.results[1].paths[0][AVFILE_KIND_BYTE], 0);
}

// A channel file that does not open leaves its recording; the recording is still found with
// the channels that do open. Behind the file that describes the recording, files are only
// tested for reading (a user without read permission: the tarnctl list test), so a damaged
// one there stays listed.
TEST_F(SearchTest, FileThatDoesNotOpenLeavesOnlyItsOwnRecording) {
    // Trace: at 10:49 the junk channel-1 file drops out, so 2_104930 is found alone as channel 1.
    // At 11:00 the good 1_110000 describes the recording, so the junk 2_110001 behind it stays
    // listed together with 3_110002. The junk file alone at 12:00 gives no result.
    std::string day = card_.Folder() + "20150109/";
    const std::string junk = "not a recording";
    WriteRecording(day + "2_20150109-104930_1030h.avi", k104929 + 1);
    TestAviWriter::WriteBytes(day + "1_20150109-104929_1030h.avi", {junk.begin(), junk.end()});
    WriteRecording(day + "1_20150109-110000_1030h.avi", k104929 + 631);
    TestAviWriter::WriteBytes(day + "2_20150109-110001_1030h.avi", {junk.begin(), junk.end()});
    WriteRecording(day + "3_20150109-110002_1030h.avi", k104929 + 633);
    TestAviWriter::WriteBytes(day + "1_20150109-120000_1030h.avi", {junk.begin(), junk.end()});
    Found found = Search(day);
    ASSERT_EQ(found.paths.size(), 2u);
    // Results are keyed by their first file name, so the test does not depend on their order.
    std::map<std::string, std::vector<int>> byFirst;
    for (size_t i = 0; i < found.paths.size(); ++i) {
        byFirst[found.paths[i][0]] = found.channels[i];
        EXPECT_EQ(found.results[i].count, static_cast<int>(found.paths[i].size()));
    }
    EXPECT_EQ(byFirst["2_20150109-104930_1030h.avi"], std::vector<int>({1}));
    EXPECT_EQ(byFirst["1_20150109-110000_1030h.avi"], std::vector<int>({0, 1, 2}));
    for (const SearchResult& r : found.results) {
        EXPECT_EQ(r.lengthMs, 2000u);
        EXPECT_EQ(r.start.wYear, 2015);
        // The path slot after the last used one must be empty.
        EXPECT_EQ(r.paths[r.count][0], '\0') << "no path left behind the last one";
    }
}

// Callback for SearchDay; user is a vector of DayRecord. When the second record's path contains
// "stopme", it writes "stop" into that path to end the search.
void Days(DayRecord* r, void* user) {
    auto* days = static_cast<std::vector<DayRecord>*>(user);
    days->push_back(*r);
    if (days->size() == 2 && std::string(r->path).find("stopme") != std::string::npos) {
        std::memcpy(r->path, "stop", 4);
    }
}

// Of these names, only 2015-01-10, 2015.02.03 and 20150109_x are expected as days. 2015-13-01 has
// month 13; 1999-01-01, 2051-01-01 and 20a are skipped, and so is the plain file 2015-01-11. The
// expected order is the byte order of the names: '-' sorts before '.', and '.' before '0'.
TEST_F(SearchTest, DayFolders) {
    for (const char* name : {"20150109_x", "2015-01-10", "2015-13-01", "2015.02.03", "1999-01-01",
                             "20a", "2051-01-01"}) {
        fs::create_directories(card_.Folder() + name);
    }
    TestAviWriter::WriteBytes(card_.Folder() + "2015-01-11", {});  // a file, not a folder
    std::vector<DayRecord> days;
    EXPECT_EQ(search_.SearchDay(card_.Folder(), &days, &Days), 0);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].year, 2015);
    EXPECT_EQ(days[0].month, 1);
    EXPECT_EQ(days[0].day, 10);
    EXPECT_EQ(days[1].month, 2);
    EXPECT_EQ(days[1].day, 3);
    // Each day's path is the card folder plus the folder name and a trailing '/'.
    EXPECT_EQ(std::string(days[2].path), card_.Folder() + "20150109_x/");
    EXPECT_EQ(days[2].day, 9);
    // A missing card folder returns 1.
    EXPECT_EQ(search_.SearchDay(card_.Folder() + "missing/", &days, &Days), 1);

    TempFolder other;
    fs::create_directories(other.Folder() + "2015-01-01");
    fs::create_directories(other.Folder() + "2015-01-02_stopme");
    fs::create_directories(other.Folder() + "2015-01-03");
    days.clear();
    // The search stops at 2015-01-02_stopme, the second day, so SearchDay returns 1 and 2015-01-03
    // is not reported.
    EXPECT_EQ(search_.SearchDay(other.Folder(), &days, &Days), 1);
    EXPECT_EQ(days.size(), 2u);
}

// The recording is protected with "secret". An empty password entry is expected to give 2
// whichever third argument is passed, the right password gives 0, and a null entry with both int
// arguments 0 gives 0. A missing folder gives 1.
TEST_F(SearchTest, CheckFolderFindsTheFirstRecordingThatOpens) {
    std::string day = card_.Folder() + "2015-01-09/";
    WriteRecording(day + "1_20150109-104929_1030h.avi", k104929, 0, "secret");
    PasswordEntry none{};
    PasswordEntry right{};
    std::memcpy(right.password, "secret", 6);
    uint8_t terminal[AVFILE_TERMINAL_INFO_SIZE];
    uint8_t io[AVFILE_IO_NAME_SIZE];
    // Filled with 0xee so that the check below can see CheckFolder wrote terminal[0].
    std::memset(terminal, 0xee, sizeof terminal);
    EXPECT_EQ(search_.CheckFolder(card_.Folder(), &none, 0, 1, terminal, io), 2);
    EXPECT_EQ(search_.CheckFolder(card_.Folder(), &none, 1, 1, terminal, io), 2);
    EXPECT_EQ(search_.CheckFolder(card_.Folder(), &right, 1, 1, terminal, io), 0);
    EXPECT_EQ(terminal[0], 0);
    EXPECT_EQ(search_.CheckFolder(card_.Folder(), nullptr, 0, 0, terminal, io), 0);
    EXPECT_EQ(search_.CheckFolder(card_.Folder() + "missing/", nullptr, 0, 0, terminal, io), 1);

    // A compact day folder is reached through the "20*" step, an alarm folder through its own.
    TempFolder other;
    // A compact-named day folder that holds only an alarm/ subfolder is still found.
    WriteRecording(other.Folder() + "20150109_1/alarm/1_20150109-104929_1030h.avi", k104929);
    EXPECT_EQ(search_.CheckFolder(other.Folder(), nullptr, 0, 1, terminal, io), 0);
    TempFolder empty;
    // A day folder with only an empty video/ subfolder has no recording that opens, so the result
    // is 1.
    fs::create_directories(empty.Folder() + "2015-01-09/video");
    EXPECT_EQ(search_.CheckFolder(empty.Folder(), nullptr, 0, 1, terminal, io), 1);
}

// A name is accepted only with a folder before it, an .avi ending in either case, a '_' after the
// channel digit and more than 22 characters. Channel digit d gives channel d-1, and digits 0 and 9
// give none. 1030h gives type digit 0 and frame rate 30, while the dashed form gives frame rate
// 25.
TEST(RecordFileName, NamesAndTheirParts) {
    EXPECT_TRUE(RecordFileName::Test("/c/3_20150109-104929_1030h.avi"));
    EXPECT_TRUE(RecordFileName::Test("c:\\d\\3_20150109-104929_1030h.AVI"));
    EXPECT_FALSE(RecordFileName::Test("3_20150109-104929_1030h.avi"));  // no folder
    EXPECT_FALSE(RecordFileName::Test("/c/3_20150109-104929_1030h.mp4"));
    EXPECT_FALSE(RecordFileName::Test("/c/3-20150109-104929_1030h.avi"));
    EXPECT_FALSE(RecordFileName::Test("/c/3_20150109-1049_1.avi"));  // 22 characters or fewer

    const std::string a = "/c/3_20150109-104929_1030h.avi";
    EXPECT_EQ(RecordFileName::Channels(a), std::vector<int>{2});
    EXPECT_EQ(RecordFileName::TypeDigit(a), 0);
    EXPECT_EQ(RecordFileName::FrameRate(a), 30);
    SYSTEMTIME t = RecordFileName::Time(a).value();
    EXPECT_EQ(t.wYear, 2015);
    EXPECT_EQ(t.wDay, 9);
    EXPECT_EQ(t.wSecond, 29);

    const std::string b = "/c/8_2015-01-09_10.49.29_0001.avi";
    EXPECT_EQ(RecordFileName::Channels(b), std::vector<int>{7});
    EXPECT_EQ(RecordFileName::TypeDigit(b), 0);
    EXPECT_EQ(RecordFileName::FrameRate(b), 25);
    EXPECT_EQ(RecordFileName::Time(b).value().wMinute, 49);

    EXPECT_TRUE(RecordFileName::Channels("/c/0_20150109-104929_1030h.avi").empty());
    EXPECT_TRUE(RecordFileName::Channels("/c/9_20150109-104929_1030h.avi").empty());
    // A non-digit inside the date or time gives neither a time nor a frame rate.
    EXPECT_FALSE(RecordFileName::Time("/c/1_x0150109x104929_1030h.avi"));
    EXPECT_FALSE(RecordFileName::FrameRate("/c/1_x0150109x104929_1030h.avi"));
}

}  // namespace
}  // namespace tv::brio::test
