// tarnctl as a user runs it, on the sample card written into a temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "mkcard/CardLayout.h"
#include "mkcard/CardWriter.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

class TarnctlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ =
            std::filesystem::temp_directory_path() / ("tarnctl-test-" + std::to_string(::getpid()));
        mkcard::CardWriter writer(root_ / "card", true, nullptr);
        writer.WriteRecordings(mkcard::CardLayout::SampleCard(root_ / "card", 4));
        writer.Finish();
        std::ofstream(root_ / "garbage.avi") << std::string(5000, 'g');
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

    static Result Run(const std::string& arguments) {
        const auto errors = root_ / "stderr.txt";
        Result result =
            Capture(std::string(TARNCTL_PATH) + " " + arguments + " 2>" + errors.string());
        std::ifstream in(errors);
        result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return result;
    }
    // Any command line: its exit code and standard output.
    static Result Shell(const std::string& command) { return Capture(command + " 2>/dev/null"); }
    static Result Capture(const std::string& command) {
        Result result;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            result.out.append(buffer, n);
        }
        const int status = pclose(pipe);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++count;
        }
        return count;
    }
    static std::string Card(const std::string& relative = "") {
        return (root_ / "card" / relative).string();
    }
    static size_t Lines(const std::string& text, const std::string& prefix = "") {
        size_t count = 0;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            if (text.compare(at, prefix.size(), prefix) == 0) {
                ++count;
            }
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return count;
    }

    static std::filesystem::path root_;
};
std::filesystem::path TarnctlTest::root_;

TEST_F(TarnctlTest, ExitCodesAndMessages) {
    struct Case {
        std::string arguments;
        int code;
        const char* message;  // expected in stderr
    };
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    const Case cases[] = {
        {"", 3, "usage"},
        {"fly", 3, "unknown command"},
        {"days", 3, "one folder"},
        {"days " + Card("missing"), 1, "no such folder"},
        {"list " + Card("missing"), 1, "no such folder"},
        {"info", 3, "one recording file"},
        {"info " + Card("missing.avi"), 1, "no such file"},
        {"info " + (root_ / "garbage.avi").string(), 1, "not a recording"},
        {"info --password 0000 " + locked, 2, "wrong password"},
        {"frames --audio 9 " + locked, 3, "--audio"},
        {"gps --colour " + locked, 3, "unknown option"},
        {"info --channel x " + locked, 3, "whole number"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

TEST_F(TarnctlTest, DaysAndList) {
    Result r = Run("days " + Card());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out, "2026-03-1"), 4u) << r.out;
    EXPECT_NE(r.out.find("2026-03-15  " + Card("20260315_1/")), std::string::npos) << r.out;

    r = Run("days --json " + Card());
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.front(), '[');
    EXPECT_EQ(Lines(r.out, "{\"year\": 2026, \"month\": 3, "), 4u) << r.out;

    r = Run("list " + Card());
    ASSERT_EQ(r.code, 0) << r.err;
    // Thirteen periods in seventeen files: the four cameras of the first one are one period,
    // the protected pair another; the channel digit 9 is not a recording.
    EXPECT_EQ(Lines(r.out, "2026-03-1"), 13u) << r.out;
    EXPECT_NE(r.out.find("2026-03-14 08:15:00    4.000 s  type 0  channels 0,1,2,3\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Lines(r.out, "    "), 17u);
    EXPECT_NE(r.out.find("channels 0  composite"), std::string::npos);
    EXPECT_EQ(r.out.find("9_2026"), std::string::npos);

    r = Run("list --json " + Card("2026-03-14"));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Lines(r.out, "{\"start\": "), 5u) << r.out;
    EXPECT_NE(r.out.find("\"type\": 1"), std::string::npos);
}

TEST_F(TarnctlTest, InfoFramesAndGps) {
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    Result r = Run("info --json --password 2718 " + locked);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"protected\": true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"video\": 100, \"key\": 4, \"audio\": 100, \"info\": 4"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("2718"), std::string::npos) << "the password is never shown";

    r = Run("info " + Card("2026-03-14/video/1_20260314-090000_1030h.avi"));
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("frame rate      30 fps"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("G.711 A-law"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("from INFO: licence \"TV-LIC-100\""), std::string::npos) << r.out;

    const std::string composite = Card("20260315_1/1_20260315-100000_1025h.avi");
    r = Run("frames " + composite);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Lines(r.out), 204u);
    EXPECT_EQ(Lines(r.out, "     0  key    ch 0  2026-03-15 10:00:00.000000"), 1u) << r.out;
    r = Run("frames --json --audio 3 " + composite);
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("{\"index\": 2, \"type\": \"audio\", \"channel\": 3, \"time_us\": null, "
                         "\"length\": 320, \"key\": false}"),
              std::string::npos)
        << r.out.substr(0, 400);
    r = Run("frames --info-only " + composite);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Lines(r.out), 4u);

    r = Run("gps " + Card("2026-03-14/video/1_20260314-090000_1030h.avi"));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Lines(r.out, "2026-03-14 09:00:0"), 4u) << r.out;
    EXPECT_NE(r.out.find(" W  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no fix"), std::string::npos) << r.out;
    r = Run("gps --json " + composite);
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\"latitude\": -34."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"accel\": [["), std::string::npos) << r.out;
}

// The track export runs a separation job of the playback library and writes through the track
// file library; what it writes must read back in the tools people use.
TEST_F(TarnctlTest, GpsExportReadsBackInOtherTools) {
    struct Case {
        std::string file;
        std::string password;
        const char* hemispheres;  // first csv point: signs of latitude and longitude
    };
    const Case cases[] = {
        {Card("2026-03-14/video/1_20260314-090000_1030h.avi"), "", "+-"},
        {Card("20260315_1/1_20260315-100000_1025h.avi"), "", "--"},
        {Card("20260315_1/1_20260315-101000_1025h.avi"), " --password 2718", "++"},
    };
    for (const Case& c : cases) {
        // The positions with a fix, as the plug-in reads them directly.
        const Result direct = Run("gps --json" + c.password + " " + c.file);
        ASSERT_EQ(direct.code, 0) << direct.err;
        const size_t fixes = Count(direct.out, "\"valid\": 1");
        ASSERT_GT(fixes, 0u) << c.file;

        const std::string kml = (root_ / "track.kml").string();
        const std::string nmea = (root_ / "track.txt").string();
        Result r = Run("gps" + c.password + " --kml " + kml + " " + c.file);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(std::to_string(fixes) + " position"), std::string::npos) << r.out;
        EXPECT_EQ(Shell("xmllint --noout " + kml).code, 0) << c.file;
        const Result fromKml = Shell("gpsbabel -i kml -f " + kml + " -o csv -F -");
        ASSERT_EQ(fromKml.code, 0) << c.file;
        EXPECT_EQ(Lines(fromKml.out), fixes) << fromKml.out;
        EXPECT_EQ(fromKml.out[0] == '-' ? '-' : '+', c.hemispheres[0]) << fromKml.out;
        const size_t comma = fromKml.out.find(", ");
        ASSERT_NE(comma, std::string::npos);
        EXPECT_EQ(fromKml.out[comma + 2] == '-' ? '-' : '+', c.hemispheres[1]) << fromKml.out;

        r = Run("gps" + c.password + " --nmea " + nmea + " " + c.file);
        ASSERT_EQ(r.code, 0) << r.err;
        const Result fromNmea = Shell("gpsbabel -i nmea -f " + nmea + " -o csv -F -");
        ASSERT_EQ(fromNmea.code, 0) << c.file;
        EXPECT_EQ(fromNmea.out, fromKml.out) << "the same points in both files";
    }

    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    const std::string out = (root_ / "refused.kml").string();
    Result r = Run("gps --password 0000 --kml " + out + " " + locked);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    // A refused export leaves an older file at the output as it was.
    std::ofstream(out) << "an older track";
    r = Run("gps --password 0000 --kml " + out + " " + locked);
    EXPECT_EQ(r.code, 2) << r.err;
    std::ifstream older(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older track");
    r = Run("gps --kml a.kml --nmea a.txt " + locked);
    EXPECT_EQ(r.code, 3) << r.err;
    r = Run("gps --password 2718 --kml " + (root_ / "no/such/folder.kml").string() + " " + locked);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
}

}  // namespace
