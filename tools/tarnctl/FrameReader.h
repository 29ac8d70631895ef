#pragma once

#include <cstdint>
#include <optional>

#include "avfile.h"

namespace tarnctl {

// Reads frames of an open recording through the plug-in with one kind of request: the
// playback request for an audio sub-channel, or information frames only.
class FrameReader {
  public:
    struct Frame {
        uint32_t type = 0;  // AVFILE_FRAME_*
        uint64_t time = 0;  // microseconds; audio frames carry none (0)
        uint32_t length = 0;
        const uint8_t* data = nullptr;
    };

    static FrameReader Playback(AVFILE_HANDLE handle, uint32_t audioChannel) {
        return FrameReader(handle, AVFILE_REQUEST_AUDIO, audioChannel);
    }
    static FrameReader InfoOnly(AVFILE_HANDLE handle) {
        return FrameReader(handle, AVFILE_REQUEST_INFO_ONLY, 0);
    }

    // The next frame; none at the end or on a read error.
    std::optional<Frame> Next();

    static const char* TypeName(uint32_t type);

  private:
    FrameReader(AVFILE_HANDLE handle, uint32_t request, uint32_t audioChannel)
        : handle_(handle), request_(request), audioChannel_(audioChannel) {}

    AVFILE_HANDLE handle_;
    uint32_t request_;
    uint32_t audioChannel_;
};

}  // namespace tarnctl
