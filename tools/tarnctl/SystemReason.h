#pragma once

#include <string>

namespace tarnctl {

// Why the system will not let this process read a file, in the system's own words.
class SystemReason {
  public:
    // Empty when path opens for reading as a regular file; otherwise the reason in lower case
    // ("permission denied", "no such file or directory", "is a folder").
    static std::string Of(const std::string& path);
    // The text of an errno value in lower case.
    static std::string Text(int error);
};

}  // namespace tarnctl
