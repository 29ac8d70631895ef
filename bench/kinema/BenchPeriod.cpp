#include "BenchPeriod.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kStart = 1773476100;  // 2026-03-14 08:15:00

fs::path DataFolder() {
    if (const char* folder = std::getenv("TARNVIEW_BENCH_DATA")) {
        return folder;
    }
    return TARNVIEW_BENCH_DATA_DEFAULT;
}

}  // namespace

std::vector<fs::path> BenchPeriod::Write(int channels, int seconds, int width, int height) {
    const fs::path root =
        DataFolder() / ("period-" + std::to_string(channels) + "x" + std::to_string(seconds) +
                        "s-" + std::to_string(width) + "x" + std::to_string(height));
    std::vector<fs::path> files;
    const bool complete = fs::exists(root / "complete");
    if (!complete) {
        std::fprintf(stderr, "writing %s (once)\n", root.c_str());
        fs::create_directories(root);
    }
    for (int channel = 0; channel < channels; ++channel) {
        mkcard::RecordingPlan plan;
        plan.startTime = kStart;
        plan.seconds = seconds;
        plan.width = width;
        plan.height = height;
        // The recorder numbers cameras 0-7; a ninth file goes to a folder of its own.
        plan.channel = channel % 8;
        // Encoding every second of nine long channels would take minutes; the pictures repeat.
        plan.uniqueSeconds = std::min(seconds, 4);
        const fs::path folder = root / ("set" + std::to_string(channel / 8));
        plan.path = folder / mkcard::RecordingName::FormA(plan.channel, kStart, 0, 25);
        if (!complete) {
            fs::create_directories(folder);
            mkcard::RecordingWriter::Write(plan);
        }
        files.push_back(plan.path);
    }
    if (!complete) {
        std::ofstream(root / "complete") << "complete\n";
    }
    return files;
}

}  // namespace bench
