#pragma once

#include <string>
#include <vector>

#include "PasswordSource.h"

namespace tarnctl {

// What a command says when recordings do not open: the file, and why.
class OpenFailure {
  public:
    // Why path does not open through the plug-in even without a password check: the system's
    // reason ("permission denied"), or that it is not a recording the plug-in can read. Empty
    // when it opens.
    static std::string Reason(const std::string& path);

    // Says on standard error why files did not open with the password check on; result is
    // what the open gave back. Returns the exit code.
    static int Report(const std::string& command, const std::vector<std::string>& files, int result,
                      PasswordSource& password);
};

}  // namespace tarnctl
