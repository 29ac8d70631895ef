#pragma once

#include <atomic>

namespace tv {

// The two library-wide choices read when a display port is opened.
struct LibraryState {
    // 1: the accelerated displayer cannot be used; new ports are software ports.
    static std::atomic<int>& AcceleratedUnusable();
    // Nonzero: new ports are software ports whatever the check said.
    static std::atomic<int>& SoftwareForced();
    // 1: OpenGL runs on the processor here; accelerated ports present through X images.
    static std::atomic<int>& AcceleratedInSoftware();
    // TARNVIEW_DISPLAY=x11 in the environment forces software ports as well.
    static bool EnvironmentForcesSoftware();
    // TARNVIEW_DISPLAY=gl: accelerated ports render with OpenGL even where it runs on the
    // processor.
    static bool EnvironmentForcesGl();
};

}  // namespace tv
