#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "avfile_records.h"
#include "common/testing/TempFolder.h"
#include "mkcard/CardLayout.h"
#include "mkcard/RecordingManifest.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"

namespace tv {

// One recording written by the card writer into its own temporary folder, with the manifest of
// what was written, in file order.
class CardRecording {
  public:
    // A one-camera 176 x 144 recording at 25 fps with GPS and acceleration chunks.
    static mkcard::RecordingPlan GpsPlan(int seconds) {
        mkcard::RecordingPlan plan;
        plan.startTime = mkcard::CardLayout::BaseTime();
        plan.seconds = seconds;
        plan.info = mkcard::InfoMode::GpsAccel;
        return plan;
    }

    explicit CardRecording(mkcard::RecordingPlan plan) : plan_(std::move(plan)) {
        plan_.path = folder_.Path() /
                     mkcard::RecordingName::FormA(plan_.channel, plan_.startTime, 0, plan_.fps);
        manifest_ = mkcard::RecordingWriter::Write(plan_, true);
    }

    FileRecord Record() const {
        FileRecord record{};
        const std::string path = plan_.path.string();
        std::memcpy(record.path, path.c_str(), std::min(path.size(), sizeof(record.path) - 1));
        return record;
    }
    const mkcard::RecordingPlan& Plan() const { return plan_; }
    const mkcard::RecordingManifest& Manifest() const { return manifest_; }
    std::filesystem::path Path() const { return plan_.path; }

  private:
    TempFolder folder_;
    mkcard::RecordingPlan plan_;
    mkcard::RecordingManifest manifest_;
};

}  // namespace tv
