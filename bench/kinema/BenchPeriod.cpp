/*
 * Writes a period of one recording per channel, once, under a folder whose name encodes every
 * argument, so each distinct request gets its own files. Later calls with the same arguments
 * rebuild the same plans and return the same paths without writing. The "complete" marker is
 * written only after every channel, so an interrupted run rewrites them all. ContentNamed and Name
 * map between the command-line word and BenchContent.
 */
#include "BenchPeriod.h"

#include <algorithm>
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

// Anything other than exactly "pattern", null included, selects Camera.
BenchContent BenchPeriod::ContentNamed(const char* name) {
    return name != nullptr && std::string(name) == "pattern" ? BenchContent::Pattern
                                                             : BenchContent::Camera;
}

const char* BenchPeriod::Name(BenchContent content) {
    return content == BenchContent::Pattern ? "pattern" : "camera";
}

std::vector<fs::path> BenchPeriod::Write(int channels, int seconds, int width, int height,
                                         BenchContent content, bool staggered) {
    const fs::path root =
        DataFolder() /
        ("period-" + std::to_string(channels) + "x" + std::to_string(seconds) + "s-" +
         std::to_string(width) + "x" + std::to_string(height) +
         (content == BenchContent::Camera ? "-camera" : "") + (staggered ? "-staggered" : ""));
    std::vector<fs::path> files;
    // Plans are still built when complete is true, because the returned paths come from them.
    const bool complete = fs::exists(root / "complete");
    if (!complete) {
        std::fprintf(stderr, "writing %s (once)\n", root.c_str());
        fs::create_directories(root);
    }
    for (int channel = 0; channel < channels; ++channel) {
        mkcard::RecordingPlan plan;
        // With staggered set, channels 0-4 start 0-4 s after kStart, and channel 5 starts at
        // kStart again (5 % 5 = 0).
        const int64_t start = kStart + (staggered ? channel % 5 : 0);
        plan.startTime = start;
        plan.seconds = seconds;
        plan.width = width;
        plan.height = height;
        // The recorder numbers cameras 0-7; a ninth file goes to a folder of its own.
        plan.channel = channel % 8;
        plan.audio = mkcard::AudioCodec::MuLaw;
        // Encoding every second of nine long channels would take minutes; the pictures repeat.
        if (content == BenchContent::Camera) {
            plan.content = mkcard::VideoContent::Camera;
            // Capped at the recording length: a 3 s recording gets 3.
            plan.uniqueSeconds = std::min(seconds, 10);
            if (channel == 0) {
                plan.keyFrameWeight = 6;  // key frames of 100-150 KB
            }
        } else {
            plan.uniqueSeconds = std::min(seconds, 4);
        }
        // Channel 8 maps to camera 0 like channel 0 (8 % 8 = 0) but lands in set1 (8 / 8 = 1), so
        // the two file names never collide.
        const fs::path folder = root / ("set" + std::to_string(channel / 8));
        plan.path = folder / mkcard::RecordingName::FormA(plan.channel, start, 0, 25);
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
