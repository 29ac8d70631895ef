/*
 * Wraps the plug-in's frame read. Each Next call sends one request of the kind fixed when the
 * reader was built, and turns the returned descriptor into a Frame.
 */
#include "FrameReader.h"

namespace tarnctl {

std::optional<FrameReader::Frame> FrameReader::Next() {
    FrameDescriptor result{};
    FrameDescriptor request{};
    // The request carries the audio channel in its timeLow field; the info-only reader always
    // passes 0 there.
    request.type = request_;
    request.timeLow = audioChannel_;
    if (AVFILE_FEReadFrame(handle_, &result, &request) != 0) {
        return std::nullopt;
    }
    Frame frame;
    frame.type = result.type;
    // The time comes in two 32-bit halves: a high half of 1 and a low half of 5 give 4294967301
    // microseconds.
    frame.time = (static_cast<uint64_t>(result.timeHigh) << 32) | result.timeLow;
    frame.length = result.length;
    frame.data = result.data;
    return frame;
}

const char* FrameReader::TypeName(uint32_t type) {
    switch (type) {
        case AVFILE_FRAME_KEY:
            return "key";
        case AVFILE_FRAME_VIDEO:
            return "video";
        case AVFILE_FRAME_AUDIO:
            return "audio";
        case AVFILE_FRAME_INFO:
            return "info";
        default:
            return "unknown";
    }
}

}  // namespace tarnctl
