/*
 * Turns master video times into counts of output frames. With a 40 ms period, a step 100 ms after
 * the previous gives 2 frames and carries 20 ms; the first step, a step not later than the
 * previous, or one within a period gives 1 and drops the carry.
 */
#include "playback/convert/FrameStepper.h"

namespace tv {

void FrameStepper::Reset(int framesPerSecond) {
    periodMs_ = 1000 / (framesPerSecond > 0 ? framesPerSecond : 25);
    if (periodMs_ <= 0) {
        periodMs_ = 1;
    }
    havePrevious_ = false;
    previous_ = 0;
    carriedMs_ = 0;
}

uint32_t FrameStepper::Step(uint64_t t) {
    uint64_t elapsed = 0;
    if (havePrevious_ && t > previous_) {
        elapsed = (t - previous_) / 1000 + carriedMs_;
    }
    previous_ = t;
    havePrevious_ = true;
    const auto period = static_cast<uint64_t>(periodMs_);
    if (period < elapsed) {
        carriedMs_ = elapsed % period;
        return static_cast<uint32_t>(elapsed / period);
    }
    carriedMs_ = 0;
    return 1;
}

}  // namespace tv
