// Every program of the tree keeps the same command-line conventions: help, version, one line
// naming an unknown option or a value out of range, and the same exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandOutput.h"

namespace {

// Adds the standard error text, which RunProgram reads back from a file because the shell line
// redirects it there.
struct Result : tv::test::CommandOutput {
    std::string err;
};

// The program with arguments, without a display and with standard input closed, so that
// nothing waits for a window or a prompt.
Result RunProgram(const std::string& program, const std::string& arguments) {
    // The process id in the file name keeps parallel test processes apart; every call in one
    // process reuses this file and removes it afterwards.
    const std::filesystem::path errors =
        std::filesystem::temp_directory_path() / ("cli-test-" + std::to_string(::getpid()));
    // Clearing DISPLAY and QT_QPA_PLATFORM keeps the programs from opening windows, and timeout
    // ends any run after 20 seconds. The arguments are pasted into the shell line unquoted, so the
    // shell splits them at spaces.
    const std::string command = "env -u DISPLAY -u QT_QPA_PLATFORM timeout 20 " +
                                std::string(TARNVIEW_DIST) + "/" + program + " " + arguments +
                                " </dev/null 2>" + errors.string();
    // err starts empty and is filled from the file only after the command has finished.
    Result result{tv::test::RunCommand(command), {}};
    std::ifstream in(errors);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errors);
    return result;
}

// Counts newline characters, so a one-line message must end in exactly one newline; "a\nb" counts
// as 1 and "a" counts as 0.
size_t LineCount(const std::string& text) {
    size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

struct Program {
    std::string name;
    // An option given a value outside its range, and the name the message must carry.
    std::string outOfRange;
    std::string named;
};

// Built once, on the first call. mkcard appears twice so that two of its options are checked, and
// for lumen-demo the bad value is positional, so the name expected is SECONDS.
const std::vector<Program>& Programs() {
    static const std::vector<Program> programs = {
        {"tarnctl", "play --rate 50 folder", "--rate"},
        {"mkcard", "--channels 3 /nonexistent/card", "--channels"},
        {"mkcard", "--seconds 0 /nonexistent/card", "--seconds"},
        {"scout-find", "--port 70000", "--port"},
        {"recorder-sim", "--delay-ms -1", "--delay-ms"},
        {"carto-demo", "--type 9", "--type"},
        {"lumen-demo", "100000", "SECONDS"},
    };
    return programs;
}

TEST(CommandLineTest, EveryProgramKeepsTheConventions) {
    for (const Program& p : Programs()) {
        for (const std::string help : {"-h", "--help"}) {
            const Result r = RunProgram(p.name, help);
            EXPECT_EQ(r.code, 0) << p.name << " " << help << ": " << r.err;
            // rfind with position 0 returns 0 only when the text starts with the prefix, so this
            // checks that the usage line comes first.
            EXPECT_EQ(r.out.rfind("Usage: " + p.name, 0), 0u) << p.name << ": " << r.out;
            EXPECT_NE(r.out.find("--version"), std::string::npos) << p.name;
            EXPECT_EQ(r.err, "") << p.name;
        }

        Result r = RunProgram(p.name, "--version");
        EXPECT_EQ(r.code, 0) << p.name;
        EXPECT_EQ(r.out, p.name + " (Tarnview) " + TARNVIEW_VERSION + "\n");

        // An unknown option must give code 3, a single line on standard error and nothing on
        // standard output.
        r = RunProgram(p.name, "--no-such-option");
        EXPECT_EQ(r.code, 3) << p.name;
        EXPECT_EQ(LineCount(r.err), 1u) << p.name << ": " << r.err;
        EXPECT_NE(r.err.find("unknown option --no-such-option"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << p.name;

        r = RunProgram(p.name, p.outOfRange);
        EXPECT_EQ(r.code, 3) << p.name << " " << p.outOfRange << ": " << r.err;
        EXPECT_EQ(LineCount(r.err), 1u) << p.name << ": " << r.err;
        // The error line must begin with the program name and contain ": " followed by the option,
        // as in "tarnctl: --rate ...".
        EXPECT_EQ(r.err.rfind(p.name, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(": " + p.named), std::string::npos) << r.err;
    }
}

// Each tarnctl command explains itself, and its options are checked the same way.
TEST(CommandLineTest, TarnctlCommands) {
    for (const std::string command : {"days", "list", "info", "frames", "gps", "track", "convert",
                                      "snapshot", "probe", "play"}) {
        // All three ways of asking for help must exit with 0 and print that command's own usage
        // and options.
        for (const std::string& form : {command + " --help", command + " -h", "help " + command}) {
            const Result r = RunProgram("tarnctl", form);
            EXPECT_EQ(r.code, 0) << form;
            EXPECT_EQ(r.out.rfind("Usage: tarnctl " + command + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("Options:"), std::string::npos) << form;
        }
        // The trailing x supplies an operand, so the failure comes from the unknown option rather
        // than from a missing argument.
        const Result r = RunProgram("tarnctl", command + " --no-such-option x");
        EXPECT_EQ(r.code, 3) << command;
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("--no-such-option"), std::string::npos) << r.err;
    }
    struct Case {
        std::string arguments;
        std::string named;
    };
    // The values cover a negative number, the --name=value form, a non-number, a channel past its
    // range, a flag given a value, a missing value and an unknown command.
    const Case cases[] = {
        {"play --seconds -1 x", "--seconds"},
        {"play --rate=7 x", "--rate"},
        {"play --index nine x", "--index"},
        {"info --channel 16 x.avi", "--channel"},
        {"snapshot --channel -1 --out x.bmp x.avi", "--channel"},
        {"convert --audio 9 --out x.avi x.avi", "--audio"},
        {"list --json=yes x", "--json takes no value"},
        {"info --channel", "--channel needs a value"},
        {"fly", "unknown command \"fly\""},
    };
    for (const Case& c : cases) {
        const Result r = RunProgram("tarnctl", c.arguments);
        EXPECT_EQ(r.code, 3) << c.arguments;
        EXPECT_EQ(LineCount(r.err), 1u) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.arguments << ": " << r.err;
    }
}

// Without a display the demos say so rather than abort or wait.
TEST(CommandLineTest, DemosWithoutADisplayFailClearly) {
    // "lumen-demo 1" works as a program name because the whole string is pasted into the shell
    // line, so 1 becomes its argument. A missing display is expected to give code 1, not the usage
    // code 3.
    for (const std::string demo : {"carto-demo", "lumen-demo 1"}) {
        const Result r = RunProgram(demo, "");
        EXPECT_EQ(r.code, 1) << demo << ": " << r.err;
        EXPECT_NE(r.err.find("no X display"), std::string::npos) << r.err;
    }
}

}  // namespace
