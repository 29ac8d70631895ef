#pragma once

#include <cstdint>

namespace tv {

// How many output frames one conversion step writes, so that the output keeps the master
// channel's time: the time since the previous step plus what was carried, in whole frame
// periods (at least one frame), the rest carried to the next step.
class FrameStepper {
  public:
    // Frame period of the master: 1000 / frames per second (25 when not positive).
    void Reset(int framesPerSecond);
    // Frames to write for the master's video time t (microseconds).
    uint32_t Step(uint64_t t);

    int PeriodMs() const { return periodMs_; }
    uint64_t CarriedMs() const { return carriedMs_; }

  private:
    int periodMs_ = 40;
    bool havePrevious_ = false;
    uint64_t previous_ = 0;
    uint64_t carriedMs_ = 0;
};

}  // namespace tv
