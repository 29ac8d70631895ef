// What the library writes, opened by the programs people use on such files.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TrackFiles.h"
#include "gpssavefile.h"

namespace tv::test {
namespace {

// Result of one shell command: status holds what pclose returned, and stays -1 when the pipe could
// not be opened.
struct CommandRun {
    int status = -1;
    std::string output;
};

// Runs a shell command line; stdout is captured, stderr joins it.
CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        run.output.append(buffer, got);
    }
    // pclose gives a wait status, which is 0 only for a normal exit with code 0; that is what the
    // tests compare against.
    run.status = ::pclose(pipe);
    return run;
}

std::string Quoted(const std::filesystem::path& path) {
    // Single quotes keep a path with spaces together as one shell word.
    return "'" + path.string() + "'";
}

// gpsbabel's csv output: "lat, lon, name" per position, five decimals.
std::vector<std::string> CsvLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            // Cuts off the last comma and the name after it, leaving "lat, lon" as kRouteCsv holds
            // it. A line with no comma is kept whole, because rfind gives npos.
            lines.push_back(line.substr(0, line.rfind(',')));
        }
    }
    return lines;
}

// Positions in all four quarters of the globe, with a record that has no fix among them.
const std::vector<_tagAVFILEGPSInfo_S> kRoute = {
    Position(-33.5, 151.25),      Position(51.5, -0.125),      Position(40.7484, -73.9857, 0),
    Position(-34.6037, -58.3816), Position(35.6895, 139.6917),
};
// Four lines for five positions: the third position, the record without a fix, must be left out by
// both writers.
const std::vector<std::string> kRouteCsv = {
    "-33.50000, 151.25000",
    "51.50000, -0.12500",
    "-34.60370, -58.38160",
    "35.68950, 139.69170",
};

class RealClients : public ::testing::Test {
  protected:
    void SetUp() override {
        // "command -v" exits nonzero when the tool is not on PATH; a failed ASSERT in SetUp stops
        // the test before its body runs.
        for (const char* tool : {"xmllint", "gpsbabel"}) {
            ASSERT_EQ(RunCommand(std::string("command -v ") + tool).status, 0)
                << tool << " is missing: run scripts/install-deps.sh";
        }
    }
    TempFolder folder_;
};

TEST_F(RealClients, XmllintAcceptsKml) {
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_KML, folder_ / "route.kml", kRoute), 0);
    // A track whose only record has no fix still has to be well-formed XML, with an empty
    // coordinates element.
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_KML, folder_ / "empty.kml", {Position(1, 1, 0)}), 0);
    for (const char* name : {"route.kml", "empty.kml"}) {
        CommandRun run = RunCommand("xmllint --noout " + Quoted(folder_ / name));
        EXPECT_EQ(run.status, 0) << name << ": " << run.output;
    }
}

TEST_F(RealClients, GpsbabelReadsEveryKmlPosition) {
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_KML, folder_ / "route.kml", kRoute), 0);
    CommandRun run =
        RunCommand("gpsbabel -i kml -f " + Quoted(folder_ / "route.kml") + " -o csv -F -");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CsvLines(run.output), kRouteCsv) << run.output;
}

TEST_F(RealClients, GpsbabelReadsEveryValidNmeaPositionWithItsSign) {
    // The NMEA reader has to recover each sign from the N/S and E/W letters, so it must give the
    // same csv as the KML test.
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, folder_ / "route.txt", kRoute, 1700000000), 0);
    CommandRun run =
        RunCommand("gpsbabel -i nmea -f " + Quoted(folder_ / "route.txt") + " -o csv -F -");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CsvLines(run.output), kRouteCsv) << run.output;
}

}  // namespace
}  // namespace tv::test
