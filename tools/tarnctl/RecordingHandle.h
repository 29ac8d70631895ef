#pragma once

#include <cstdint>
#include <string>

#include "avfile.h"

namespace tarnctl {

// One recording opened through the plug-in, closed when the object goes.
class RecordingHandle {
  public:
    RecordingHandle() = default;
    ~RecordingHandle();
    RecordingHandle(const RecordingHandle&) = delete;
    RecordingHandle& operator=(const RecordingHandle&) = delete;

    // Opens path for channel with the plug-in's arguments: with check set, a protected
    // recording opens only with a matching password in the list (2 otherwise); without it the
    // open is for information only. Returns the plug-in's result.
    int Open(const std::string& path, int channel, PasswordEntry* passwords, int32_t count,
             int32_t check);
    void Close();

    AVFILE_HANDLE Handle() const { return handle_; }

    // The channel a recorder gives a file by its leading digit (1-8 mean 0-7), else 0.
    static int ChannelOfName(const std::string& path);
    // The highest channel a --channel option may name.
    static constexpr long long kMaxChannel = 15;

  private:
    AVFILE_HANDLE handle_ = nullptr;
};

}  // namespace tarnctl
