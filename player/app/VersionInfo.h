#pragma once

#include <QString>

namespace tv {

// The version text of the About box: "VERSION" of section "FILE" of "ver.ini" in the program
// folder, or the program's own version when that is empty.
class VersionInfo {
  public:
    static constexpr const char* kFileName = "ver.ini";

    static QString Read(const QString& programFolder);
    // The version the program was built as.
    static QString BuildVersion();
};

}  // namespace tv
