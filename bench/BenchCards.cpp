/*
 * Builds the benchmark cards on demand. Each accessor derives a folder under the data folder and
 * writes the card with mkcard's writer only when that folder has no "complete" marker. The marker
 * is written last, so an interrupted write is redone on the next run. HourRecording returns the
 * recording's own path; SearchCard returns the card root.
 */
#include "BenchCards.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "mkcard/CardLayout.h"
#include "mkcard/CardWriter.h"

namespace bench {

namespace fs = std::filesystem;

// The environment variable, when set, takes precedence over the build-time default.
fs::path BenchCards::DataFolder() {
    if (const char* folder = std::getenv("TARNVIEW_BENCH_DATA")) {
        return folder;
    }
    return TARNVIEW_BENCH_DATA_DEFAULT;
}

fs::path BenchCards::HourRecording() {
    const fs::path root = DataFolder() / "hour-card";
    // The layout is built even when the card already exists, because its path is what the caller
    // gets back.
    const auto desc = mkcard::CardLayout::LongRecording(root, 1.0, 4, 60);
    if (!fs::exists(root / "complete")) {
        std::fprintf(stderr, "writing %s (once)\n", desc.path.c_str());
        mkcard::CardWriter writer(root, true, nullptr);
        writer.WriteRecordings({desc});
        writer.Finish();
        std::ofstream(root / "complete") << "complete\n";
    }
    return desc.path;
}

fs::path BenchCards::SearchCard() {
    fs::path root = DataFolder() / "search-card";
    if (!fs::exists(root / "complete")) {
        std::fprintf(stderr, "writing %s (once)\n", root.c_str());
        const auto paths = mkcard::CardLayout::SearchCardNames(root, 10000);
        mkcard::RecordingPlan first;
        first.path = paths.front();
        first.startTime = mkcard::CardLayout::SearchCardStart();
        first.seconds = 1;
        mkcard::CardWriter writer(root, true, nullptr);
        writer.WriteShared(first, paths);
        writer.Finish();
        std::ofstream(root / "complete") << "complete\n";
    }
    return root;
}

}  // namespace bench
