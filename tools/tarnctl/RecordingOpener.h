#pragma once

#include <string>
#include <vector>

#include "Arguments.h"
#include "PasswordSource.h"
#include "RecordingHandle.h"

namespace tarnctl {

// The common start of the commands on one file: one FILE argument, --channel and the password
// options, the open through the plug-in and a clear message when it fails.
class RecordingOpener {
  public:
    // What the open is for: reading content checks the password; information only does not.
    enum class Use { kContent, kInformation };

    static const std::vector<std::string>& ValueOptions();

    // Returns an exit code; on kExitOk the handle is open, path holds the file and password
    // the password given.
    static int Open(const std::string& command, const Arguments& args, RecordingHandle& handle,
                    std::string& path, PasswordSource& password, Use use = Use::kContent);

    static int Fail(const std::string& command, const std::string& message, int code);

    // Why a --channel does not name a camera of the file at path ("" when it does): a composite
    // file holds the cameras its header counts; a file a recorder named holds the camera its
    // name's digit gives. A renamed file's channel cannot be told and is taken.
    static std::string ChannelOutside(const std::string& path, int channel);
};

}  // namespace tarnctl
