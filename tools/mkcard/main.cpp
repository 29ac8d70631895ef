// mkcard: writes a recorder card from scratch.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "CardLayout.h"
#include "CardWriter.h"
#include "cli/ExitCode.h"
#include "cli/Program.h"

namespace {

constexpr const char* kHelp =
    "Usage: mkcard [options] FOLDER\n"
    "Writes a recorder card into FOLDER.\n\n"
    "Options:\n"
    "  --small             the sample card (default)\n"
    "  --seconds S         length of each sample recording, 1-3600 (default 4)\n"
    "  --hours H           one composite recording of H hours instead, 0.001-24 (may be "
    "fractional)\n"
    "  --channels C        cameras and audio channels of that recording: 1, 2 or 4 (default 4)\n"
    "  --unique-seconds U  video of a long recording repeats after U seconds, 1-86400 "
    "(default 60)\n"
    "  --recordings N      N one-second recordings, 100 a day, sharing one file, 1-100000\n"
    "  --force             replace FOLDER if an earlier mkcard run wrote it\n"
    "  --quiet             no list of what was written\n"
    "  -h, --help          this text\n"
    "      --version       the version of mkcard\n\n"
    "Exit codes: 0 done, 1 the card could not be written, 3 wrong command line.\n";

}  // namespace

int main(int argc, char** argv) {
    const cli::Program program("mkcard", kHelp);
    std::optional<cli::Arguments> args;
    if (const auto code = program.Start(
            argc, argv, {"--small", "--force", "--quiet"},
            {"--seconds", "--hours", "--channels", "--unique-seconds", "--recordings"}, args)) {
        return *code;
    }
    std::string error;
    const int seconds = static_cast<int>(args->Number("--seconds", 1, 3600, error).value_or(4));
    const double hours = args->Decimal("--hours", 0.001, 24, error).value_or(1);
    const int channels = static_cast<int>(args->Number("--channels", 1, 4, error).value_or(4));
    const int uniqueSeconds =
        static_cast<int>(args->Number("--unique-seconds", 1, 86400, error).value_or(60));
    const int recordings =
        static_cast<int>(args->Number("--recordings", 1, 100000, error).value_or(0));
    if (!error.empty()) {
        return program.UsageError(error);
    }
    if (channels == 3) {
        return program.UsageError("--channels is 1, 2 or 4, not \"3\"");
    }
    if (args->Positional().size() != 1) {
        return program.UsageError(args->Positional().empty() ? "needs a FOLDER"
                                                             : "takes one FOLDER only");
    }
    const std::string folder = args->Positional().front();
    if (static_cast<int>(args->Has("--small")) + static_cast<int>(args->Has("--hours")) +
            static_cast<int>(args->Has("--recordings")) >
        1) {
        return program.UsageError("--small, --hours and --recordings exclude each other");
    }
    enum class Mode { Small, Long, Search } mode = Mode::Small;
    if (args->Has("--hours")) {
        mode = Mode::Long;
    } else if (args->Has("--recordings")) {
        mode = Mode::Search;
    }
    const bool force = args->Has("--force");
    const bool quiet = args->Has("--quiet");

    av_log_set_level(AV_LOG_ERROR);
    try {
        mkcard::CardWriter writer(folder, force, [quiet](const std::string& line) {
            if (!quiet) {
                std::printf("%s\n", line.c_str());
            }
        });
        switch (mode) {
            case Mode::Small:
                writer.WriteRecordings(mkcard::CardLayout::SampleCard(folder, seconds));
                break;
            case Mode::Long:
                writer.WriteRecordings(
                    {mkcard::CardLayout::LongRecording(folder, hours, channels, uniqueSeconds)});
                break;
            case Mode::Search: {
                const auto paths = mkcard::CardLayout::SearchCardNames(folder, recordings);
                mkcard::RecordingPlan first;
                first.path = paths.front();
                first.startTime = mkcard::CardLayout::SearchCardStart();
                first.seconds = 1;
                writer.WriteShared(first, paths);
                break;
            }
        }
        writer.Finish();
    } catch (const std::exception& error) {
        return program.Fail(error.what(), cli::kExitUnreadable);
    }
    return cli::kExitOk;
}
