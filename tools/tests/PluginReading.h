#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TestCard.h"
#include "avfile.h"

namespace cardtest {

// A frame as a test sees it: type, time and a copy of the payload.
struct Frame {
    uint32_t type = 0;
    uint64_t time = 0;
    std::vector<uint8_t> data;

    bool IsVideo() const { return type == AVFILE_FRAME_KEY || type == AVFILE_FRAME_VIDEO; }
};

// Reading through the plug-in's exports, and what a recording's manifest says should come out.
class PluginReading {
  public:
    // Reads frames until the plug-in reports the end (at most `limit`).
    static std::vector<Frame> ReadAll(AVFILE_HANDLE handle, uint32_t requestType,
                                      uint32_t requestWord0, size_t limit = 100000);
    static std::optional<Frame> ReadOne(AVFILE_HANDLE handle, uint32_t requestType = 0,
                                        uint32_t requestWord0 = 0);
    static Frame FromDescriptor(const FrameDescriptor& result);

    // The frames a playback read of audio channel `audio` must give, in order. Information
    // frames carry the converted record's length only (no data).
    static std::vector<Frame> Expected(const TestCard::Recording& recording, int audio);

    // Time of video frame i by the header and the index.
    static uint64_t VideoTime(const TestCard::Recording& recording, uint64_t i);

    // What the information conversion must make of an information chunk's payload.
    struct Info {
        uint16_t flags = 0;
        uint32_t length = 4;
        double latitude = 0;
        double longitude = 0;
        uint16_t speed = 0;
        uint16_t course = 0;
        std::vector<AccelSample> accel;
    };
    static Info ExpectedInfo(const std::vector<uint8_t>& payload);
};

// Opens a recording through the plug-in and closes it at the end of the scope.
class OpenRecording {
  public:
    OpenRecording(const std::string& path, int channel, const char* password = nullptr,
                  int check = 0);
    ~OpenRecording();
    OpenRecording(const OpenRecording&) = delete;
    OpenRecording& operator=(const OpenRecording&) = delete;

    int result() const { return result_; }
    AVFILE_HANDLE handle() const { return handle_; }

  private:
    int result_ = 1;
    AVFILE_HANDLE handle_ = nullptr;
};

}  // namespace cardtest
