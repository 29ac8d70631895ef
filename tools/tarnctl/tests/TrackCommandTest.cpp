/*
 * Tests the track command by calling RunTrackCommand with argument lists and capturing its
 * standard output, standard error and return code through the Track helper. Before each test the
 * fixture writes a two-position text track into a temporary folder. The cases check the plain
 * table, the --json form, a file with no sentences, and failures. The expected exit code is 1 for
 * input that cannot be read and 3 for a bad command line, and in every failure case standard
 * output stays empty.
 */
#include "tools/tarnctl/TrackCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "gpsfile/tests/TempFolder.h"
#include "gpsfile/tests/TrackFiles.h"

namespace tarnctl {
namespace {

using tv::test::Position;
using tv::test::TempFolder;

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs the command against string streams rather than the console, so each test can compare the
// exact text written to each stream.
Result Track(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int code = RunTrackCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class TrackCommandTest : public ::testing::Test {
  protected:
    // ASSERT inside SetUp stops the test when the track cannot be written, so no test goes on to
    // read a missing file.
    void SetUp() override {
        ASSERT_EQ(
            tv::test::WriteTrack(GPSSAVEFILE_KIND_TEXT, path_,
                                 {Position(-33.5, 151.25), Position(51.5, -0.125, 0, 0, 359)}),
            0);
    }
    TempFolder folder_;
    // The path is built from folder_, which works only because members are initialised in
    // declaration order and folder_ is declared first.
    std::string path_ = (folder_ / "route.txt").string();
};

TEST_F(TrackCommandTest, ListsPositionsWithTheirSigns) {
    Result r = Track({path_});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Signs are kept, coordinates get six decimals and the columns are right-aligned; the header
    // line is part of the exact text expected.
    EXPECT_EQ(r.out, path_ +
                         ": 2 positions\n"
                         "     #  fix   latitude     longitude   km/h  course\n"
                         "     1  A    -33.500000   151.250000   18.52    90\n"
                         "     2  V     51.500000    -0.125000    0.00   359\n");
}

TEST_F(TrackCommandTest, JsonOption) {
    Result r = Track({"--json", path_});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "{\"file\": \"" + path_ +
                         "\", \"count\": 2, \"positions\": [\n"
                         "  {\"valid\": true, \"latitude\": -33.500000, \"longitude\": 151.250000, "
                         "\"speed_kmh\": 18.52, \"course\": 90},\n"
                         "  {\"valid\": false, \"latitude\": 51.500000, \"longitude\": -0.125000, "
                         "\"speed_kmh\": 0.00, \"course\": 359}\n"
                         "]}\n");
}

TEST_F(TrackCommandTest, FileWithoutSentences) {
    tv::test::WriteAll(folder_ / "notes.txt", "no positions here\r\n");
    // Putting --json after the file name shows that option order does not matter, and a file with
    // no sentences still succeeds with an empty array.
    Result r = Track({(folder_ / "notes.txt").string(), "--json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\"count\": 0, \"positions\": []}"), std::string::npos) << r.out;
}

TEST_F(TrackCommandTest, UnreadableInputAndBadCommandLines) {
    const std::string missing = (folder_ / "missing.txt").string();
    const struct {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{missing}, 1, "cannot read " + missing + ": No such file or directory"},
        {{folder_.Path().string()}, 1, "is a folder"},
        {{"/dev/zero"}, 1, "not a regular file"},
        {{}, 3, "needs exactly one file"},
        {{path_, path_}, 3, "needs exactly one file"},
        {{"--jsn", path_}, 3, "unknown option --jsn"},
    };
    // Only a substring of standard error is matched, so any prefix in front of the message is free
    // to vary. Standard output must stay empty in every case.
    for (const auto& c : cases) {
        Result r = Track(c.args);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tarnctl
