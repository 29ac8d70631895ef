#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RecordingPlan.h"

namespace mkcard {

// Writes recordings into a card folder. The folder is created if needed; an existing folder is
// only replaced when it was written by mkcard (it holds the marker file) and replacing is asked
// for, so a typing error cannot wipe someone's recordings.
class CardWriter {
  public:
    using Report = std::function<void(const std::string& line)>;

    CardWriter(std::filesystem::path root, bool replace, Report report);

    void WriteRecordings(const std::vector<RecordingPlan>& descs);
    // Writes the first desc and makes every other path a hard link to it (or a copy).
    void WriteShared(const RecordingPlan& first, const std::vector<std::filesystem::path>& paths);
    // Marks the card as complete.
    void Finish();

    static constexpr const char* kMarker = ".mkcard";

  private:
    std::filesystem::path root_;
    Report report_;
};

}  // namespace mkcard
