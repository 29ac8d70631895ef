#pragma once

#include <cstdint>

#include "playback/group/FrameMode.h"

namespace tv {

// What a channel player needs of the group it plays in: the shared clock, the decoding rules of
// the moment, and the way back up for information frames and picture-size notifications.
// Implemented by the playback group; called from the channel's decoding thread.
class ChannelHost {
  public:
    virtual ~ChannelHost() = default;

    // The group clock, microseconds since 1970; safe to read from any thread.
    virtual uint64_t Clock() const = 0;
    // How the clock runs now.
    virtual FrameMode GetFrameMode() const = 0;
    // Microseconds the clock moves in one millisecond of wall time (1000 at normal speed).
    virtual uint64_t ClockSpeed() const { return 1000; }
    // True when channel decodes key frames only at the current rate and modes.
    virtual bool KeyFramesOnly(int channel) const = 0;
    // Hands an information frame to the group's callback once per moment.
    virtual void DeliverInfoFrame(int channel, const uint8_t* data, int length, uint64_t time) = 0;
    // The channel's display is about to be initialised for a new picture size.
    virtual void PictureSizeChanged(int channel) = 0;

  protected:
    ChannelHost() = default;
    ChannelHost(const ChannelHost&) = default;
    ChannelHost& operator=(const ChannelHost&) = default;
};

}  // namespace tv
