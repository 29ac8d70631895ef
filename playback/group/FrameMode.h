#pragma once

#include <cstdint>

namespace tv {

// How the group clock runs. The exported interface speaks the codes 0, 1 and 2; any other code
// stops the clock.
enum class FrameMode {
    kForward,           // at the play rate, every frame
    kBackward,          // backwards at 1x, key frames read backwards
    kKeyFramesForward,  // forwards at 1x, key frames only
    kStopped,
};

inline FrameMode FrameModeFromCode(int32_t code) {
    switch (code) {
        case 0:
            return FrameMode::kForward;
        case 1:
            return FrameMode::kBackward;
        case 2:
            return FrameMode::kKeyFramesForward;
        default:
            return FrameMode::kStopped;
    }
}

// The direction of a single step; the exported interface speaks 1 backward and 2 forward, and
// any other code steps nowhere.
enum class StepDirection { kNone, kBackward, kForward };

inline StepDirection StepDirectionFromCode(int32_t code) {
    switch (code) {
        case 1:
            return StepDirection::kBackward;
        case 2:
            return StepDirection::kForward;
        default:
            return StepDirection::kNone;
    }
}

}  // namespace tv
