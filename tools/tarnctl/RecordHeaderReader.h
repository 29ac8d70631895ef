#pragma once

#include <optional>
#include <string>

#include "mkcard/RecorderRecords.h"

namespace tarnctl {

// The recorder's header and record information of a file, for display. The plug-in's interface
// does not hand these out, so they are read here, bounded by the file's size; the password
// is dropped as soon as it is read.
class RecordHeaderReader {
  public:
    struct Result {
        mkcard::RecordHeader header{};
        bool hasHeader = false;
        std::string licenceId;
        std::string appVersion;
        std::string mcuVersion;
        std::string cameraVersion;
        std::string infoSource;  // "avih", "INFO" or "none"
    };

    static std::optional<Result> Read(const std::string& path);
};

}  // namespace tarnctl
