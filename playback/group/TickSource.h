#pragma once

#include <cstdint>

namespace tv {

class CMulPlay;

// What drives a group's clock: the millisecond count the clock measures played time in, and
// the ticker that calls the group's tick. The group's clock thread is one; tests drive a group
// by hand through another, so that what they assert does not depend on the machine's load.
class TickSource {
  public:
    virtual ~TickSource() = default;

    // Milliseconds of a monotonic count; wraps like the tick count.
    virtual uint32_t NowMs() const = 0;
    // Starts calling group.Tick(); a started ticker is left as it is.
    virtual void Start(CMulPlay& group) = 0;
    // Stops the calls and waits for the one in progress.
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;
};

}  // namespace tv
