// mkcard: writes a recorder card from scratch.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "CardLayout.h"
#include "CardWriter.h"
#include "cli/ExitCode.h"
#include "cli/Program.h"

namespace {

// Usage text printed by cli::Program for --help.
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
    "  --camera LIST       camera-like pictures (detail, motion, noise at about 1.2 Mbit/s for\n"
    "                      704x576, large key frames) instead of the test pattern on the\n"
    "                      channels in LIST: 1-based numbers separated by commas, or all\n"
    "  --heavy-keys LIST   camera-like pictures whose key frames are about twice as large\n"
    "  --force             replace FOLDER if an earlier mkcard run wrote it\n"
    "  --quiet             no list of what was written\n"
    "  -h, --help          this text\n"
    "      --version       the version of mkcard\n\n"
    "Exit codes: 0 done, 1 the card could not be written, 3 wrong command line.\n";

// Channels chosen on the command line (0-based); all when every is set.
struct ChannelSet {
    // When set, Holds ignores channels and accepts every channel.
    bool every = false;
    std::vector<int> channels;

    bool Holds(int channel) const {
        return every || std::find(channels.begin(), channels.end(), channel) != channels.end();
    }
};

// Returns none both when the option is absent and on a malformed list; only error tells the two
// apart. Example: "2,5" yields the 0-based channels {1, 4}.
std::optional<ChannelSet> ParseChannels(const std::optional<std::string>& text,
                                        std::string& error) {
    if (!text) {
        return std::nullopt;
    }
    ChannelSet set;
    if (*text == "all") {
        set.every = true;
        return set;
    }
    std::stringstream list(*text);
    std::string item;
    while (std::getline(list, item, ',')) {
        char* end = nullptr;
        const long number = std::strtol(item.c_str(), &end, 10);
        // An empty item catches lists such as "1,,2". The end test rejects trailing text such as
        // "3x".
        if (item.empty() || end == nullptr || *end != '\0' || number < 1 || number > 16) {
            error = "a channel list holds numbers 1-16 separated by commas, or all; not \"" +
                    *text + "\"";
            return std::nullopt;
        }
        set.channels.push_back(static_cast<int>(number) - 1);
    }
    return set;
}

// Camera content is applied to each plan whose channel is listed. Heavy keys also force camera
// content and are checked second, so a channel in both lists gets the heavy weight.
std::vector<mkcard::RecordingPlan> ChooseContent(std::vector<mkcard::RecordingPlan> plans,
                                                 const std::optional<ChannelSet>& camera,
                                                 const std::optional<ChannelSet>& heavy) {
    // What a recorder's heavy key frames look like against its own predicted frames.
    constexpr double kHeavyKeyFrameWeight = 6;
    for (mkcard::RecordingPlan& plan : plans) {
        if (camera && camera->Holds(plan.channel)) {
            plan.content = mkcard::VideoContent::Camera;
        }
        if (heavy && heavy->Holds(plan.channel)) {
            plan.content = mkcard::VideoContent::Camera;
            plan.keyFrameWeight = kHeavyKeyFrameWeight;
        }
    }
    return plans;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Program program("mkcard", kHelp);
    std::optional<cli::Arguments> args;
    // When Start returns a code (help, version or a bad option), main exits with it at once.
    if (const auto code = program.Start(argc, argv, {"--small", "--force", "--quiet"},
                                        {"--seconds", "--hours", "--channels", "--unique-seconds",
                                         "--recordings", "--camera", "--heavy-keys"},
                                        args)) {
        return *code;
    }
    std::string error;
    // Parse errors from all options accumulate in one string that is checked once below. The
    // --hours and --recordings defaults are never used, because their modes are chosen only when
    // the option is given.
    const int seconds = static_cast<int>(args->Number("--seconds", 1, 3600, error).value_or(4));
    const double hours = args->Decimal("--hours", 0.001, 24, error).value_or(1);
    const int channels = static_cast<int>(args->Number("--channels", 1, 4, error).value_or(4));
    const int uniqueSeconds =
        static_cast<int>(args->Number("--unique-seconds", 1, 86400, error).value_or(60));
    const int recordings =
        static_cast<int>(args->Number("--recordings", 1, 100000, error).value_or(0));
    const std::optional<ChannelSet> camera = ParseChannels(args->Value("--camera"), error);
    const std::optional<ChannelSet> heavy = ParseChannels(args->Value("--heavy-keys"), error);
    if (!error.empty()) {
        return program.UsageError(error);
    }
    // The range 1-4 lets 3 through, so it is rejected separately.
    if (channels == 3) {
        return program.UsageError("--channels is 1, 2 or 4, not \"3\"");
    }
    if (args->Positional().size() != 1) {
        return program.UsageError(args->Positional().empty() ? "needs a FOLDER"
                                                             : "takes one FOLDER only");
    }
    const std::string folder = args->Positional().front();
    // At most one of the three mode options may appear; with none, the small sample card is
    // written.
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

    // Limits FFmpeg's own logging to errors so encoder chatter does not mix with the list of
    // written files.
    av_log_set_level(AV_LOG_ERROR);
    try {
        // Each line the writer reports is printed unless --quiet was given.
        mkcard::CardWriter writer(folder, force, [quiet](const std::string& line) {
            if (!quiet) {
                std::printf("%s\n", line.c_str());
            }
        });
        switch (mode) {
            case Mode::Small:
                writer.WriteRecordings(
                    ChooseContent(mkcard::CardLayout::SampleCard(folder, seconds), camera, heavy));
                break;
            case Mode::Long:
                writer.WriteRecordings(ChooseContent(
                    {mkcard::CardLayout::LongRecording(folder, hours, channels, uniqueSeconds)},
                    camera, heavy));
                break;
            case Mode::Search: {
                // --camera and --heavy-keys do not apply here. A single one-second plan at the
                // card's start time is written once and shared by every name in paths.
                const auto paths = mkcard::CardLayout::SearchCardNames(folder, recordings);
                mkcard::RecordingPlan first;
                first.path = paths.front();
                first.startTime = mkcard::CardLayout::SearchCardStart();
                first.seconds = 1;
                writer.WriteShared(first, paths);
                break;
            }
        }
        // Called after all recordings have been written.
        writer.Finish();
    } catch (const std::exception& error) {
        // Any exception from layout or writing, including RiffWriter's runtime_error, ends the run
        // with the unreadable-card exit code.
        return program.Fail(error.what(), cli::kExitUnreadable);
    }
    return cli::kExitOk;
}
