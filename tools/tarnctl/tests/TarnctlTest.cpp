// tarnctl as a user runs it, on the sample card written into a temporary folder.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CommandOutput.h"
#include "mkcard/CardLayout.h"
#include "mkcard/CardWriter.h"
#include "mkcard/TestPattern.h"

namespace {

// Holds one run's exit code and standard output, which come from CommandOutput, plus the standard
// error text in err; only Run fills err, while Shell and Capture leave it empty.
struct Result : tv::test::CommandOutput {
    std::string err;
};

// Every test shares one sample card, written once for the suite into a folder of its own under the
// system's temporary folder. Tests add their own files beside the card (garbage, pipes, shots,
// exports, password files), and TearDownTestSuite removes them together with it.
class TarnctlTest : public ::testing::Test {
  protected:
    // The folder name carries the process id, so two test processes running at the same time
    // neither share a card nor delete each other's.
    static void SetUpTestSuite() {
        root_ =
            std::filesystem::temp_directory_path() / ("tarnctl-test-" + std::to_string(::getpid()));
        // The recordings are written and Finish is called before any test runs, so every test sees
        // the whole card.
        mkcard::CardWriter writer(root_ / "card", true, nullptr);
        writer.WriteRecordings(mkcard::CardLayout::SampleCard(root_ / "card", 4));
        writer.Finish();
        // 5000 bytes of the letter g: a file with the .avi extension that info, probe and the gps
        // export must refuse as not a recording.
        std::ofstream(root_ / "garbage.avi") << std::string(5000, 'g');
        // A password from the developer's shell would change what the tests see.
        ::unsetenv("TARNVIEW_PASSWORD");
    }
    // remove_all also takes the files tests left without restoring their permissions, such as the
    // channel file made unreadable further down: deleting a file needs rights on its folder, not
    // on the file.
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

    // tarnctl with prefix before it (variables, another user); standard input is not a
    // terminal, so no command waits at a password prompt.
    static Result Run(const std::string& arguments, const std::string& prefix = "") {
        // Standard error goes to one file in root_, which each Run overwrites and reads back; the
        // runs happen one after another, so two runs never share it. The prefix comes first on the
        // shell line, so "VAR=value" sets a variable for tarnctl alone, "setpriv ..." runs it as
        // another user, and "trap ...; ulimit ...;" sets shell limits before it starts.
        const auto errors = root_ / "stderr.txt";
        Result result = Capture(prefix + " " + std::string(TARNCTL_PATH) + " " + arguments +
                                " </dev/null 2>" + errors.string());
        // Reads the whole captured standard error into err, empty lines included.
        std::ifstream in(errors);
        result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return result;
    }
    // Any command line: its exit code and standard output.
    static Result Shell(const std::string& command) { return Capture(command + " 2>/dev/null"); }
    // err starts empty; Run overwrites it afterwards.
    static Result Capture(const std::string& command) {
        return {tv::test::RunCommand(command), {}};
    }
    // Counts every occurrence, overlapping ones included, because the next search starts one
    // character after the last match: "aa" in "aaa" counts 2.
    static size_t Count(const std::string& text, const std::string& what) {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++count;
        }
        return count;
    }
    // Paths into the written card; relative is joined below the card folder, which is what an
    // empty relative gives.
    static std::string Card(const std::string& relative = "") {
        return (root_ / "card" / relative).string();
    }
    // Counts the lines that begin with prefix. An empty prefix counts every line, a last line
    // without a newline counts too, and empty text counts 0: "a\nb" gives 2, while "a\n" gives 1
    // because the loop stops once at reaches the end.
    static size_t Lines(const std::string& text, const std::string& prefix = "") {
        size_t count = 0;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            // compare takes at most prefix.size() characters from at, so a line shorter than the
            // prefix never matches.
            if (text.compare(at, prefix.size(), prefix) == 0) {
                ++count;
            }
            // Without a further newline the walk jumps to the end, which ends the loop after the
            // last line.
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return count;
    }

    // Runs tarnctl on a new terminal, types typed once the password prompt shows (at once when
    // typed is empty, nothing), and returns all the terminal showed.
    static std::string OnTerminal(const std::string& arguments, const std::string& typed,
                                  int* code) {
        // The command goes through sh -c, as in Run, so quoted arguments split the same way.
        const std::string command = std::string(TARNCTL_PATH) + " " + arguments;
        int terminal = -1;
        // forkpty gives the child a new terminal as its standard input, output and error, and
        // gives the parent that terminal's other end in terminal. If exec fails, _exit(127) ends
        // the child at once, without running the test process's exit handlers.
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::string screen;
        // On a failed fork the screen is empty and *code is left as the caller set it.
        if (pid < 0) {
            return screen;
        }
        // With nothing to type, sent is true from the start, so nothing is ever written.
        bool sent = typed.empty();
        char buffer[4096];
        for (;;) {
            pollfd ready{terminal, POLLIN, 0};
            // Ends after 60 s without output, so a program that waits forever cannot hang the
            // test.
            if (::poll(&ready, 1, 60000) <= 0) {
                break;
            }
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            // A read of 0 bytes or an error both end the loop; the program has closed its side or
            // the terminal is gone.
            if (n <= 0) {
                break;  // the program ended and closed the terminal
            }
            screen.append(buffer, static_cast<size_t>(n));
            // Output can arrive in pieces, so the text is typed only once "Password for" and a
            // following ": " have both arrived. sent records whether every byte went out in one
            // write.
            if (!sent && screen.find("Password for") != std::string::npos &&
                screen.find(": ", screen.find("Password for")) != std::string::npos) {
                sent = ::write(terminal, typed.data(), typed.size()) ==
                       static_cast<ssize_t>(typed.size());
            }
        }
        ::close(terminal);
        // The child is reaped after the terminal is closed. A child ended by a signal reports -1
        // rather than an exit status.
        int status = 0;
        ::waitpid(pid, &status, 0);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return screen;
    }

    // The frame counter mkcard burnt into the top left of a 24-bit BMP, read from its luma.
    static std::optional<uint32_t> FrameNumberOf(const std::filesystem::path& bmp) {
        // Reads the whole BMP into memory and converts it to a luma plane that ReadFrameNumber can
        // scan.
        std::ifstream in(bmp, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Reads a little-endian 32-bit field; the caller must make sure that bytes at to at+3
        // exist.
        auto u32 = [&data](size_t at) {
            return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
        };
        // 54 bytes cover the 14-byte file header and the 40-byte info header, which hold the pixel
        // offset at 10, the width at 18 and the height at 22; anything shorter or not starting
        // with "BM" gives no number.
        if (data.size() < 54 || data.compare(0, 2, "BM") != 0) {
            return std::nullopt;
        }
        // A negative stored height (a top-down BMP) comes out negative after the cast and is
        // refused just below.
        const int width = static_cast<int>(u32(18));
        const int height = static_cast<int>(u32(22));
        const size_t offset = u32(10);
        // Three bytes a pixel, with each row padded to a multiple of 4 bytes: width 175 needs 525
        // bytes and takes 528, while width 176 takes exactly 528.
        const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        // Makes sure every pixel read below stays inside data.
        if (width <= 0 || height <= 0 || offset + row * static_cast<size_t>(height) > data.size()) {
            return std::nullopt;
        }
        std::vector<uint8_t> luma(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            // Rows are stored bottom-up.
            const size_t line = offset + row * static_cast<size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const auto* bgr = reinterpret_cast<const unsigned char*>(
                    &data[line + 3 * static_cast<size_t>(x)]);
                // The BT.601 integer conversion to studio-range luma: white (255,255,255) gives
                // ((220*255+128)>>8)+16 = 235, and black gives 16.
                luma[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(
                    ((66 * bgr[2] + 129 * bgr[1] + 25 * bgr[0] + 128) >> 8) + 16);
            }
        }
        // The whole picture is searched; the result is whatever ReadFrameNumber finds there.
        return mkcard::TestPattern::ReadFrameNumber(luma.data(), width, {0, 0, width, height});
    }

    // Shared by every test of the suite; set in SetUpTestSuite and removed in TearDownTestSuite.
    static std::filesystem::path root_;
};
std::filesystem::path TarnctlTest::root_;

// The exit codes the table holds: 3 for a usage error, 1 for a file or folder that cannot be used,
// 0 for success.
TEST_F(TarnctlTest, ExitCodesAndMessages) {
    // A named pipe is refused at once, not waited on.
    ::mkfifo((root_ / "pipe.avi").c_str(), 0600);
    struct Case {
        std::string arguments;
        int code;
        std::string message;  // expected in stderr
    };
    // The protected recording; the 9-byte password case is refused with 3 for its length.
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    // The last case expects success; its empty message matches any standard error, because
    // find("") is 0.
    const Case cases[] = {
        {"", 3, "Usage"},
        {"fly", 3, "unknown command"},
        {"days", 3, "one folder"},
        {"days " + Card("missing"), 1, "no such folder"},
        {"list " + Card("missing"), 1, "no such folder"},
        {"info", 3, "one recording file"},
        {"info " + Card("missing.avi"), 1, "no such file"},
        {"info " + (root_ / "garbage.avi").string(), 1, "not a recording"},
        {"info --password 123456789 " + locked, 3, "at most 8 bytes"},
        {"probe " + Card("missing.avi"), 1, Card("missing.avi") + ": no such file"},
        {"snapshot --out x.bmp " + Card("missing.avi"), 1, Card("missing.avi") + ": no such file"},
        {"play --window-less " + Card("missing.avi"), 1, Card("missing.avi") + ": no such file"},
        {"info " + root_.string(), 1, root_.string() + ": is a folder"},
        {"frames " + (root_ / "pipe.avi").string(), 1, "pipe.avi: is not a regular file"},
        {"probe " + (root_ / "garbage.avi").string(), 1,
         (root_ / "garbage.avi").string() + ": not a recording the plug-in can read"},
        {"frames --audio 9 " + locked, 3, "--audio"},
        {"gps --colour " + locked, 3, "unknown option"},
        {"info --channel x " + locked, 3, "whole number"},
        // A channel the file does not hold: its name's camera, or the cameras of a composite.
        {"info --channel 5 " + Card("2026-03-14/1_20260314-081500_1025h.avi"), 3,
         "--channel 5: " + Card("2026-03-14/1_20260314-081500_1025h.avi") +
             " holds channel 0 only"},
        {"frames --channel 4 " + Card("20260315_1/1_20260315-100000_1025h.avi"), 3,
         "holds channels 0-3 only"},
        {"snapshot --channel 1 --out x.bmp " + Card("2026-03-14/1_20260314-081500_1025h.avi"), 3,
         "holds channel 0 only"},
        {"info --channel 3 " + Card("20260315_1/1_20260315-100000_1025h.avi"), 0, ""},
    };
    for (const Case& c : cases) {
        // Each case runs with standard input from /dev/null, so none can wait at a password
        // prompt.
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

TEST_F(TarnctlTest, DaysAndList) {
    // Four day lines, and the 15th is printed with its folder.
    Result r = Run("days " + Card());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out, "2026-03-1"), 4u) << r.out;
    EXPECT_NE(r.out.find("2026-03-15  " + Card("20260315_1/")), std::string::npos) << r.out;

    // JSON output must be an array with one object a day.
    r = Run("days --json " + Card());
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.front(), '[');
    EXPECT_EQ(Lines(r.out, "{\"year\": 2026, \"month\": 3, "), 4u) << r.out;

    r = Run("list " + Card());
    ASSERT_EQ(r.code, 0) << r.err;
    // Thirteen periods in seventeen files: the four cameras of the first one are one period,
    // the protected pair another; the channel digit 9 is not a recording.
    EXPECT_EQ(Lines(r.out, "2026-03-1"), 13u) << r.out;
    EXPECT_NE(r.out.find("2026-03-14 08:15:00  0:00:04.0  normal  channels 0,1,2,3\n"),
              std::string::npos)
        << r.out;
    // Lines indented by four spaces are the files under their period: 17, one for each recording
    // file that is listed.
    EXPECT_EQ(Lines(r.out, "    "), 17u);
    // The 2 x 2 split of one file shows its four cameras.
    EXPECT_NE(r.out.find("2026-03-15 10:00:00  0:00:04.0  normal  channels 0,1,2,3  composite\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2026-03-15 10:40:00  0:00:04.0  alarm  channels 0\n"), std::string::npos)
        << r.out;
    // The file whose name starts with channel digit 9 never appears.
    EXPECT_EQ(r.out.find("9_2026"), std::string::npos);
    // In time order, whatever the folders' order and the files' name forms.
    std::vector<std::string> starts;
    // Walks the line starts; substr(at, 19) takes "YYYY-MM-DD HH:MM:SS", whose fixed-width,
    // zero-padded fields sort as text in the same order as in time.
    for (size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1) {
        if (r.out.compare(at, 4, "2026") == 0) {
            starts.push_back(r.out.substr(at, 19));
        }
    }
    ASSERT_EQ(starts.size(), 13u);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end())) << r.out;

    // Only the first day's folder, so only its five periods.
    r = Run("list --json " + Card("2026-03-14"));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Lines(r.out, "{\"start\": "), 5u) << r.out;
    EXPECT_NE(r.out.find("\"length_ms\": 4000, \"type\": 1, \"kind\": \"alarm\""),
              std::string::npos)
        << r.out;
}

// A path is bytes: one that is not UTF-8 still makes valid JSON, read back by a real parser.
TEST_F(TarnctlTest, JsonOfAPathThatIsNotUtf8) {
    // The folder name holds byte 0xe9, a space, double quotes and a backslash, each of which JSON
    // must escape.
    const std::filesystem::path latin1 = root_ / "caf\xe9 \"card\"\\";
    std::filesystem::create_directories(latin1);
    std::filesystem::copy(Card("2026-03-14/video/1_20260314-090000_1030h.avi"),
                          latin1 / "1_20260314-090000_1030h.avi");
    const std::string quoted = "'" + latin1.string() + "'";
    const std::string file = "'" + (latin1 / "1_20260314-090000_1030h.avi").string() + "'";
    std::string snapshot = "snapshot --json --out '" + (latin1 / "shot.JPG").string() + "' ";
    snapshot += file;
    for (const std::string& command : {"list --json " + quoted, "info --json " + file, snapshot}) {
        const Result r = Run(command);
        ASSERT_EQ(r.code, 0) << command << "\n" << r.err;
        EXPECT_NE(r.out.find("caf\\u00e9 \\\"card\\\"\\\\"), std::string::npos) << r.out;
        // The same command again, piped into Python's JSON parser, which exits non-zero on invalid
        // JSON.
        std::string parse = TARNCTL_PATH;
        parse += " " + command;
        parse += " | python3 -m json.tool >/dev/null";
        EXPECT_EQ(Shell(parse).code, 0) << command;
    }
    // Plain list prints the path's bytes as they are.
    const Result r = Run("list " + quoted);
    EXPECT_NE(r.out.find("    " + latin1.string() + "/1_2026"), std::string::npos) << r.out;
}

// The picture at a time is the one shown then: the sample card's counter, 25 pictures a second.
TEST_F(TarnctlTest, SnapshotAtATimeShowsThatPicture) {
    // At 25 pictures a second each picture lasts 40 ms. 1000 to 1039 ms show picture 25, and 1040
    // ms shows 26. 2.5 s is 2500/40 = 62.5, so picture 62, and 2.52 s is 2520/40 = 63.
    const std::string file = Card("2026-03-14/1_20260314-081500_1025h.avi");
    const std::filesystem::path shot = root_ / "counter.bmp";
    struct Case {
        std::string at;
        uint32_t frame;
    };
    const Case cases[] = {
        {"1.000", 25}, {"1000", 25}, {"0:00:01.000", 25}, {"1039", 25},
        {"1040", 26},  {"0", 0},     {"2.5", 62},         {"00:02.52", 63},
    };
    for (const Case& c : cases) {
        const Result r = Run("snapshot --at " + c.at + " --out " + shot.string() + " " + file);
        ASSERT_EQ(r.code, 0) << c.at << ": " << r.err;
        EXPECT_EQ(FrameNumberOf(shot), c.frame) << "--at " << c.at;
    }
    // Refused: a negative time, more than three decimals, 60 seconds after a colon, letters, two
    // points, and an empty field before a colon.
    for (const char* bad : {"-1", "1.2345", "1:60", "x", "1..0", ":1"}) {
        const Result r =
            Run(std::string("snapshot --at ") + bad + " --out " + shot.string() + " " + file);
        EXPECT_EQ(r.code, 3) << bad;
        EXPECT_NE(r.err.find("--at is milliseconds or [[HH:]MM:]SS[.mmm]"), std::string::npos)
            << r.err;
    }
    // The type follows the extension, whatever its case.
    for (const std::string name : {"shot.JPG", "shot.Jpeg", "shot.BMP"}) {
        const std::filesystem::path out = root_ / name;
        const Result r = Run("snapshot --at 1.000 --out " + out.string() + " " + file);
        ASSERT_EQ(r.code, 0) << name << ": " << r.err;
        std::ifstream in(out, std::ios::binary);
        std::string head(2, '\0');
        in.read(head.data(), 2);
        EXPECT_EQ(head, name.find('B') != std::string::npos ? "BM" : "\xff\xd8") << name;
    }
    // An extension of neither type is a usage error.
    EXPECT_EQ(Run("snapshot --out " + (root_ / "shot.png").string() + " " + file).code, 3);
}

// Every audio codec of the sample card decodes to the recording's four seconds of sound (an
// AAC frame holds 1024 samples, an IMA block one more than its nibbles: a little over).
TEST_F(TarnctlTest, ProbeDecodesEveryAudioCodec) {
    // Each file is paired with the codec name probe must report for it; the two voice-codec files
    // hold the codecs named in their comments.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-03-14/1_20260314-081500_1025h.avi", "G.711 mu-law"},
        {"2026-03-14/video/1_20260314-090000_1030h.avi", "G.711 A-law"},
        {"2026-03-14/alarm/1_20260314-091500_1125h.avi", "AAC"},
        {"20260315_1/1_2026-03-15_10-20-00.avi", "raw PCM"},
        {"20260315_1/video/1_20260315-103000_1025h.avi", "voice codec"},  // IMA ADPCM
        {"20260315_1/video/2_20260315-103500_1025h.avi", "voice codec"},  // G.726
    };
    for (const auto& [file, codec] : cases) {
        const Result r = Run("probe --json " + Card(file));
        ASSERT_EQ(r.code, 0) << file << ": " << r.err;
        EXPECT_NE(r.out.find("{\"width\": 176, \"height\": 144, "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("\"audioCodecName\": \"") + codec + "\""),
                  std::string::npos)
            << r.out;
        const size_t at = r.out.find("\"audioSeconds\": ");
        ASSERT_NE(at, std::string::npos) << r.out;
        // The number starts right after the 16-character key "audioSeconds": with its quotes,
        // colon and space.
        const double seconds = std::stod(r.out.substr(at + 16));
        // Between 4.0 and 4.05 s: at least the four seconds, plus the last frame's padding.
        EXPECT_GE(seconds, 4.0) << file;
        EXPECT_LT(seconds, 4.05) << file;
    }
}

// The protected file opens with password 2718 and reports 100 video frames, 4 key frames, 100
// audio frames and 4 info frames.
TEST_F(TarnctlTest, InfoFramesAndGps) {
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    Result r = Run("info --json --password 2718 " + locked);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"protected\": true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"video\": 100, \"key\": 4, \"audio\": 100, \"info\": 4"),
              std::string::npos)
        << r.out;
    // Neither the header nor the counts may echo the password given.
    EXPECT_EQ(r.out.find("2718"), std::string::npos) << "the password is never shown";

    r = Run("info " + Card("2026-03-14/video/1_20260314-090000_1030h.avi"));
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("frame rate      30 fps"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("G.711 A-law"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("from INFO: licence \"TV-LIC-100\""), std::string::npos) << r.out;

    const std::string composite = Card("20260315_1/1_20260315-100000_1025h.avi");
    r = Run("frames " + composite);
    ASSERT_EQ(r.code, 0);
    // The composite's frame listing is 204 lines long.
    EXPECT_EQ(Lines(r.out), 204u);
    EXPECT_EQ(Lines(r.out, "     0  key    ch 0  2026-03-15 10:00:00.000000"), 1u) << r.out;
    r = Run("frames --json --audio 3 " + composite);
    ASSERT_EQ(r.code, 0);
    // Audio frames have no time of their own, so time_us is null in JSON.
    EXPECT_NE(r.out.find("{\"index\": 2, \"type\": \"audio\", \"channel\": 3, \"time_us\": null, "
                         "\"length\": 320, \"key\": false}"),
              std::string::npos)
        << r.out.substr(0, 400);
    r = Run("frames --info-only " + composite);
    ASSERT_EQ(r.code, 0);
    // Only the 4 info frames are listed.
    EXPECT_EQ(Lines(r.out), 4u);

    r = Run("gps " + Card("2026-03-14/video/1_20260314-090000_1030h.avi"));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Lines(r.out, "2026-03-14 09:00:0"), 4u) << r.out;
    // " W  " shows a western longitude, and "no fix" a sample without a position.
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
    // One case per recording with positions; the third is the protected one and needs its
    // password.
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
        // The count of valid fixes from the JSON is what every export must hold, one point each.
        const size_t fixes = Count(direct.out, "\"valid\": 1");
        ASSERT_GT(fixes, 0u) << c.file;

        const std::string kml = (root_ / "track.kml").string();
        const std::string nmea = (root_ / "track.txt").string();
        Result r = Run("gps" + c.password + " --kml " + kml + " " + c.file);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(std::to_string(fixes) + " position"), std::string::npos) << r.out;
        // xmllint checks that the KML is well-formed XML.
        EXPECT_EQ(Shell("xmllint --noout " + kml).code, 0) << c.file;
        const Result fromKml = Shell("gpsbabel -i kml -f " + kml + " -o csv -F -");
        ASSERT_EQ(fromKml.code, 0) << c.file;
        // gpsbabel prints one CSV line per point, so the line count must equal the fixes.
        EXPECT_EQ(Lines(fromKml.out), fixes) << fromKml.out;
        // The first CSV line starts with the latitude and the longitude follows the first ", ";
        // hemispheres gives their signs.
        EXPECT_EQ(fromKml.out[0] == '-' ? '-' : '+', c.hemispheres[0]) << fromKml.out;
        const size_t comma = fromKml.out.find(", ");
        ASSERT_NE(comma, std::string::npos);
        EXPECT_EQ(fromKml.out[comma + 2] == '-' ? '-' : '+', c.hemispheres[1]) << fromKml.out;

        r = Run("gps" + c.password + " --nmea " + nmea + " " + c.file);
        ASSERT_EQ(r.code, 0) << r.err;
        const Result fromNmea = Shell("gpsbabel -i nmea -f " + nmea + " -o csv -F -");
        ASSERT_EQ(fromNmea.code, 0) << c.file;
        // Read back through gpsbabel, the NMEA file must give exactly the CSV of the KML file.
        EXPECT_EQ(fromNmea.out, fromKml.out) << "the same points in both files";
    }

    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    const std::string out = (root_ / "refused.kml").string();
    // A wrong password is refused with 2 before anything is written.
    Result r = Run("gps --password 0000 --kml " + out + " " + locked);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    // A failed export leaves a file that was there, and nothing beside it.
    const std::filesystem::path kept = root_ / "kept" / "track.kml";
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept) << "an earlier track";
    for (const std::string& arguments :
         {"--kml " + kept.string() + " " + locked,
          "--password 2718 --kml " + kept.string() + " " + (root_ / "garbage.avi").string()}) {
        r = Run("gps " + arguments);
        EXPECT_NE(r.code, 0) << arguments;
        std::ifstream in(kept);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier track");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept.parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // A refused export leaves an older file at the output as it was.
    std::ofstream(out) << "an older track";
    r = Run("gps --password 0000 --kml " + out + " " + locked);
    EXPECT_EQ(r.code, 2) << r.err;
    std::ifstream older(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older track");
    // Asking for KML and NMEA at once is a usage error.
    r = Run("gps --kml a.kml --nmea a.txt " + locked);
    EXPECT_EQ(r.code, 3) << r.err;
    // A missing folder for the output fails with 1 and says so.
    r = Run("gps --password 2718 --kml " + (root_ / "no/such/folder.kml").string() + " " + locked);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
}

// Every command that shows a protected recording's pictures, sound, frames or positions asks
// the plug-in to check the password; info shows the header either way and says whether the
// password given opens the recording.
TEST_F(TarnctlTest, ProtectedRecordingOpensOnlyWithItsPassword) {
    // Every command is run with no password, a wrong one and the right one, and the refusals must
    // look the same for all of them.
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    const std::string shot = (root_ / "locked.bmp").string();
    const std::string track = (root_ / "locked.kml").string();
    const std::string avi = (root_ / "locked.avi").string();
    struct Command {
        std::string arguments;  // before the password and the file
        std::string output;     // the file it writes, if any
        const char* shows;      // on standard output with the right password
    };
    const Command commands[] = {
        {"snapshot --at 1.000 --out " + shot, shot, ""},
        {"play --window-less --seconds 1", "", "no windows"},
        {"probe", "", "decoded   "},
        {"frames", "", "  key"},
        {"gps", "", "2026-03-15 10:10:0"},
        {"gps --kml " + track, track, "written to"},
        {"convert --out " + avi, avi, ""},
        {"convert --mode mosaic --to 2000 --out " + avi, avi, ""},
    };
    struct Password {
        std::string option;
        int code;
        const char* message;  // on standard error
    };
    const Password passwords[] = {
        {"", 2, ": protected recording; give its password"},
        {"--password 0000", 2, ": wrong password"},
        {"--password 2718", 0, ""},
    };
    for (const Command& c : commands) {
        for (const Password& p : passwords) {
            // The output is removed first, so that the existence check below sees only what this
            // run wrote.
            if (!c.output.empty()) {
                std::filesystem::remove(c.output);
            }
            const std::string line = c.arguments + " " + p.option + " " + locked;
            const Result r = Run(line);
            EXPECT_EQ(r.code, p.code) << line << "\n" << r.err;
            EXPECT_NE(r.err.find(p.message), std::string::npos) << line << "\n" << r.err;
            // A refused command names the file on standard error, prints nothing on standard
            // output and writes no file.
            if (p.code != 0) {
                EXPECT_NE(r.err.find(locked), std::string::npos) << line << ": names the file";
                EXPECT_EQ(r.out, "") << line;
                EXPECT_FALSE(!c.output.empty() && std::filesystem::exists(c.output)) << line;
                continue;
            }
            // An empty shows matches any output; for those commands, writing a non-empty file is
            // the check.
            EXPECT_NE(r.out.find(c.shows), std::string::npos) << line << "\n" << r.out;
            EXPECT_TRUE(c.output.empty() || std::filesystem::file_size(c.output) > 0) << line;
        }
    }

    struct Info {
        std::string arguments;
        const char* state;
    };
    // info succeeds in each case and reports whether the password was not given, wrong, accepted
    // or not needed.
    const Info infos[] = {
        {locked, "not given"},
        {"--password 0000 " + locked, "wrong"},
        {"--password 2718 " + locked, "accepted"},
        {Card("20260315_1/1_20260315-100000_1025h.avi"), "not needed"},
    };
    for (const Info& i : infos) {
        Result r = Run("info " + i.arguments);
        EXPECT_EQ(r.code, 0) << i.arguments << "\n" << r.err;
        EXPECT_NE(r.out.find("password        " + std::string(i.state) + "\n"), std::string::npos)
            << i.arguments << "\n"
            << r.out;
        r = Run("info --json " + i.arguments);
        EXPECT_NE(r.out.find("\"password\": \"" + std::string(i.state) + "\""), std::string::npos)
            << r.out;
    }
}

// Where the password comes from: a file, the environment or the command line, the command line
// beating the environment; a password longer than a recording holds is refused, never cut.
TEST_F(TarnctlTest, PasswordSources) {
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    // Written in binary mode, so the "\r\n" in the crlf file reaches tarnctl byte for byte.
    auto file = [](const std::string& name, const std::string& text) {
        std::string path = (root_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string right = file("right.txt", "2718\n");
    const std::string crlf = file("crlf.txt", "2718\r\nsecond line\n");
    const std::string bare = file("bare.txt", "2718");
    const std::string wrong = file("wrong.txt", "0000\n");
    const std::string longer = file("long.txt", "271800001\n");
    struct Case {
        std::string environment;
        std::string options;
        int code;
        const char* message;  // on standard error
    };
    // These cases pin down the rules. Only a file's first line counts, with its CR or LF dropped,
    // and a file without a newline works too. An empty variable counts as no password. The command
    // line beats the environment in both directions. 8 bytes is only a wrong password, but 9 bytes
    // is refused from every source.
    const Case cases[] = {
        {"", "--password-file " + right, 0, ""},
        {"", "--password-file " + crlf, 0, ""},
        {"", "--password-file " + bare, 0, ""},
        {"", "--password-file " + wrong, 2, "wrong password"},
        {"TARNVIEW_PASSWORD=2718", "", 0, ""},
        {"TARNVIEW_PASSWORD=0000", "", 2, "wrong password"},
        {"TARNVIEW_PASSWORD=", "", 2, "protected recording"},
        {"TARNVIEW_PASSWORD=0000", "--password-file " + right, 0, ""},
        {"TARNVIEW_PASSWORD=0000", "--password 2718", 0, "process list"},
        {"TARNVIEW_PASSWORD=2718", "--password 0000", 2, "wrong password"},
        {"", "--password-file " + right + " --password 2718", 3, "either --password-file"},
        {"", "--password-file " + (root_ / "none.txt").string(), 1, "none.txt: no such file"},
        {"", "--password 27180000", 2, "wrong password"},
        {"", "--password 271800001", 3, "9 bytes long; a recording holds at most 8"},
        {"TARNVIEW_PASSWORD=271800001", "", 3, "at most 8 bytes"},
        {"", "--password-file " + longer, 3, "at most 8 bytes"},
    };
    for (const Case& c : cases) {
        // The environment assignment goes in the prefix, so it applies to this run alone.
        const Result r = Run("frames " + c.options + " " + locked, c.environment);
        const std::string line = c.environment + " frames " + c.options;
        EXPECT_EQ(r.code, c.code) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
        // The warning comes with every password taken from the command line.
        const bool onCommandLine = c.options.find("--password ") != std::string::npos &&
                                   c.options.find("--password-file") == std::string::npos;
        EXPECT_EQ(r.err.find("process list") != std::string::npos, onCommandLine) << line;
        // A run succeeds exactly when the four key frames of the protected file are listed.
        EXPECT_EQ(r.code == 0, Count(r.out, "  key\n") == 4) << line;
    }
}

// A terminal as standard input: the command asks for the password without echoing it.
TEST_F(TarnctlTest, PasswordPromptOnATerminal) {
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    struct Case {
        std::string typed;
        int code;
        const char* shows;
    };
    // CR and LF both end the password. Two DEL characters erase "27" before "2718" is typed.
    // "\x03" is Ctrl-C, which must leave the recording unopened.
    const Case cases[] = {
        {"2718\r", 0, "  key"},
        {"27\x7f\x7f"
         "2718\n",
         0, "  key"},
        {"0000\r", 2, "wrong password"},
        {"271800001\r", 3, "at most 8 bytes"},
        {"\x03", 2, "protected recording"},
    };
    for (const Case& c : cases) {
        int code = -1;
        const std::string screen = OnTerminal("frames " + locked, c.typed, &code);
        EXPECT_EQ(code, c.code) << screen;
        EXPECT_NE(screen.find(c.shows), std::string::npos) << screen;
        const size_t prompt = screen.find("Password for " + locked + ": ");
        ASSERT_NE(prompt, std::string::npos) << screen;
        // The prompt's line must end right after ": ", so no typed character, nor any mask for
        // one, was shown after it.
        const size_t lineEnd = screen.find_first_of("\r\n", prompt);
        EXPECT_EQ(screen.substr(prompt, lineEnd - prompt), "Password for " + locked + ": ")
            << "nothing typed is echoed";
    }
    // No prompt where a password was given.
    const std::string wrong = (root_ / "typed-wrong.txt").string();
    std::ofstream(wrong) << "0000\n";
    int code = -1;
    // Nothing is typed, so the run can end only without a prompt, and the prompt must not appear
    // at all.
    const std::string screen =
        OnTerminal("frames --password-file " + wrong + " " + locked, "", &code);
    EXPECT_EQ(code, 2) << screen;
    EXPECT_EQ(screen.find("Password for"), std::string::npos) << screen;
}

// A snapshot that fails leaves the file at --out as it was; one that succeeds replaces it whole,
// keeping its permissions, and leaves nothing else behind.
TEST_F(TarnctlTest, FailedSnapshotKeepsTheFileThatWasThere) {
    // Each name is tried against four failing snapshots and then one that succeeds.
    const std::filesystem::path folder = root_ / "shots";
    std::filesystem::create_directories(folder);
    const std::string plain = Card("2026-03-14/video/1_20260314-090000_1030h.avi");
    const std::string locked = Card("20260315_1/1_20260315-101000_1025h.avi");
    auto contents = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Counts the folder's entries, so that any temporary file left behind shows up.
    auto entries = [&folder] {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
            ++count;
        }
        return count;
    };
    for (const char* name : {"keep.bmp", "keep.jpg"}) {
        const std::filesystem::path out = folder / name;
        std::ofstream(out) << "the picture taken before";
        // Unusual permissions, owner read-write and group read, so that the test can tell a
        // replaced file from a recreated one.
        std::filesystem::permissions(out, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::owner_write |
                                              std::filesystem::perms::group_read);
        struct Case {
            std::string arguments;
            int code;
            const char* message;
            const char* prefix = "";
        };
        const Case failures[] = {
            {"--at 99000 " + plain, 1, "no picture at 0:01:39.000"},
            {"--password 0000 " + locked, 2, "wrong password"},
            {Card("missing.avi"), 1, "no such file"},
            // A disk that fills up during the write: files may not grow past 1 KiB, and the
            // write fails instead of ending the process.
            {"--at 2 " + plain, 1, "could not be written whole", "trap '' XFSZ; ulimit -f 1;"},
        };
        for (const Case& c : failures) {
            const Result r = Run("snapshot --out " + out.string() + " " + c.arguments, c.prefix);
            EXPECT_EQ(r.code, c.code) << c.arguments << "\n" << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(contents(out), "the picture taken before") << c.arguments;
            EXPECT_EQ(entries(), 1u) << c.arguments << ": nothing left beside it";
        }
        const Result r = Run("snapshot --at 2 --out " + out.string() + " " + plain);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string picture = contents(out);
        if (std::string(name).find(".bmp") != std::string::npos) {
            ASSERT_GT(picture.size(), 54u);
            EXPECT_EQ(picture.substr(0, 2), "BM");
        } else {
            ASSERT_GT(picture.size(), 4u);
            EXPECT_EQ(picture.substr(0, 2), "\xff\xd8");
        }
        // The new picture keeps the permissions of the file it replaced.
        EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read);
        EXPECT_EQ(entries(), 1u);
        // Removed, so that the next name starts with an empty folder and the counts of 1 hold.
        std::filesystem::remove(out);
    }
    // A link keeps pointing at the file it named, which now holds the picture.
    const std::filesystem::path real = folder / "real.bmp";
    const std::filesystem::path link = folder / "link.bmp";
    std::ofstream(real) << "before";
    // A snapshot through the link writes into real; the link stays a link, and the folder still
    // holds exactly these two entries.
    std::filesystem::create_symlink(real, link);
    const Result r = Run("snapshot --at 2 --out " + link.string() + " " + plain);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(real).substr(0, 2), "BM");
    EXPECT_EQ(entries(), 2u);
}

// A user who may not read one channel file of a period: the list keeps the period with the
// other channels and names the file; every command names the file and the system's reason.
TEST_F(TarnctlTest, UnreadableChannelIsNamedWithTheSystemsReason) {
    // A copy of the four channels of the 08:15 period, so that permissions can be changed without
    // touching the card.
    const std::filesystem::path folder = root_ / "locked-out" / "2026-03-14";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (const char* name : {"1_20260314-081500_1025h.avi", "2_20260314-081501_1025h.avi",
                             "3_20260314-081502_1025h.avi", "4_20260314-081503_1025h.avi"}) {
        std::filesystem::copy_file(Card(std::string("2026-03-14/") + name), folder / name);
        files.push_back((folder / name).string());
    }
    // Channel 1's file can no longer be read by anyone but a privileged user.
    std::filesystem::permissions(files[0], std::filesystem::perms::none);
    // Permissions bind only an unprivileged user: as root the commands run as nobody.
    const std::string as =
        ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
    // The run is skipped if the unprivileged user cannot even execute tarnctl or read the other
    // channels.
    if (Shell(as + " test -x " + std::string(TARNCTL_PATH) + " -a -r " + files[1]).code != 0) {
        GTEST_SKIP() << "the unprivileged user cannot run tarnctl or reach the card here";
    }
    // The run is skipped if this user can still read the file, for example through a capability.
    if (Shell(as + " test -r " + files[0]).code == 0) {
        GTEST_SKIP() << "this user reads a file without read permission";
    }

    // With channel 0 gone, the period starts at 08:15:01, the start of the next channel, and lists
    // channels 1, 2 and 3.
    Result r = Run("list " + folder.parent_path().string(), as);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("2026-03-14 08:15:01  0:00:04.0  normal  channels 1,2,3\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(files[0]), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(files[1]), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("warning: " + files[0] + ": permission denied"), std::string::npos)
        << r.err;
    // The single warning line about the unreadable file is all that is printed on standard error.
    EXPECT_EQ(Lines(r.err), 1u) << r.err;

    const std::string shot = (root_ / "locked-out" / "shot.bmp").string();
    // Every command given the unreadable file fails with 1 and passes on the system's reason.
    for (const std::string& command :
         {std::string("info"), std::string("frames"), std::string("gps"), std::string("probe"),
          "snapshot --out " + shot, std::string("play --window-less --seconds 1")}) {
        r = Run(command + " " + files[0], as);
        EXPECT_EQ(r.code, 1) << command << "\n" << r.err;
        EXPECT_NE(r.err.find(files[0] + ": permission denied"), std::string::npos)
            << command << "\n"
            << r.err;
    }
    // The period plays with the channels this user may read.
    r = Run("play --window-less --seconds 1 " + folder.string(), as);
    EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
