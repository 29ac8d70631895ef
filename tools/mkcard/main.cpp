// mkcard: writes a recorder card from scratch.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "CardLayout.h"
#include "CardWriter.h"

namespace {

void Usage(std::FILE* out) {
    std::fputs(
        "usage: mkcard [options] FOLDER\n"
        "Writes a recorder card into FOLDER.\n"
        "  --small             the sample card (default)\n"
        "  --seconds S         length of each sample recording (default 4)\n"
        "  --hours H           one composite recording of H hours instead (may be fractional)\n"
        "  --channels C        cameras and audio channels of that recording: 1, 2 or 4 (default "
        "4)\n"
        "  --unique-seconds U  video of a long recording repeats after U seconds (default 60)\n"
        "  --recordings N      N one-second recordings, 100 a day, sharing one file\n"
        "  --force             replace FOLDER if an earlier mkcard run wrote it\n"
        "  --quiet             no list of what was written\n",
        out);
}

bool ParseInt(std::string_view text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(std::string(text), &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    enum class Mode { Small, Long, Search } mode = Mode::Small;
    int seconds = 4;
    double hours = 1;
    int channels = 4;
    int uniqueSeconds = 60;
    int recordings = 0;
    bool force = false;
    bool quiet = false;
    std::string folder;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](int& out) {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], out) || out <= 0) {
                std::fprintf(stderr, "mkcard: %s needs a positive whole number\n", argv[i]);
                std::exit(2);
            }
            ++i;
        };
        if (arg == "--small") {
            mode = Mode::Small;
        } else if (arg == "--seconds") {
            value(seconds);
        } else if (arg == "--hours") {
            if (i + 1 >= argc || (hours = std::atof(argv[i + 1])) <= 0) {
                std::fprintf(stderr, "mkcard: --hours needs a positive number\n");
                return 2;
            }
            ++i;
            mode = Mode::Long;
        } else if (arg == "--channels") {
            value(channels);
        } else if (arg == "--unique-seconds") {
            value(uniqueSeconds);
        } else if (arg == "--recordings") {
            value(recordings);
            mode = Mode::Search;
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "mkcard: unknown option %s\n", argv[i]);
            Usage(stderr);
            return 2;
        } else if (folder.empty()) {
            folder = arg;
        } else {
            std::fprintf(stderr, "mkcard: one folder only\n");
            return 2;
        }
    }
    if (folder.empty()) {
        Usage(stderr);
        return 2;
    }
    if (channels != 1 && channels != 2 && channels != 4) {
        std::fprintf(stderr, "mkcard: --channels is 1, 2 or 4\n");
        return 2;
    }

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
        std::fprintf(stderr, "mkcard: %s\n", error.what());
        return 1;
    }
    return 0;
}
