#pragma once

#include <string>

#include "Arguments.h"
#include "RecordingHandle.h"

namespace tarnctl {

// The common start of the commands on one file: one FILE argument, --channel and --password,
// the open through the plug-in and a clear message when it fails.
class RecordingOpener {
  public:
    static const std::vector<std::string>& ValueOptions();

    // Returns an exit code; on kExitOk the handle is open and path holds the file.
    static int Open(const std::string& command, const Arguments& args, RecordingHandle& handle,
                    std::string& path);

    static int Fail(const std::string& command, const std::string& message, int code);
};

}  // namespace tarnctl
