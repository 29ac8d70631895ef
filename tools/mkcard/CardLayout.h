#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingPlan.h"

namespace mkcard {

// The folder trees of the cards mkcard writes.
class CardLayout {
  public:
    // The sample card: day folders of both name forms, each with "video/" and "alarm/" below,
    // day folders below the root's own "video/" and "alarm/", per-channel recordings that group
    // into one period and two that do not, a composite recording, both file-name forms,
    // protected recordings, both kinds of record information, every audio family, several audio
    // channels in one file, GPS routes in all four hemispheres with and without acceleration,
    // a cut-off recording without index, and a file with a channel digit no recorder writes.
    static std::vector<RecordingPlan> SampleCard(const std::filesystem::path& root, int seconds);

    // One composite recording of `hours` hours with `cameras` cameras and as many audio
    // channels, its video repeating after `uniqueSeconds` seconds.
    static RecordingPlan LongRecording(const std::filesystem::path& root, double hours, int cameras,
                                       int uniqueSeconds);

    // A card of `recordings` one-second recordings, 100 to a day folder, that all share the
    // contents of the first file (hard links where the file system allows them).
    static std::vector<std::filesystem::path> SearchCardNames(const std::filesystem::path& root,
                                                              int recordings);

    // Start of the sample card's first recording: 2026-03-14 08:15:00.
    static int64_t BaseTime();
    // Start of the search card's first recording: 2026-04-03 00:00:00.
    static int64_t SearchCardStart();
};

}  // namespace mkcard
