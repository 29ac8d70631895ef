#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// What the benchmark recordings show: camera-like content (what recorders write: detail,
// motion, noise at about 1.2 Mbit/s for 704x576, channel 0 with heavy key frames), or mkcard's
// test pattern, far cheaper to decode.
enum class BenchContent {
    Camera,
    Pattern,
};

// Recording periods for the playback benchmarks, written by mkcard's writer on first use and
// kept in the benchmark data folder (TARNVIEW_BENCH_DATA, else bench-data/ in the build folder).
class BenchPeriod {
  public:
    // One file per channel: channels x seconds of width x height at 25 frames a second, one
    // key frame a second. With staggered set, channel i starts i % 5 seconds after the period.
    static std::vector<std::filesystem::path> Write(int channels, int seconds, int width,
                                                    int height,
                                                    BenchContent content = BenchContent::Camera,
                                                    bool staggered = false);
    // "camera" or "pattern" from a command line (camera when absent or unknown).
    static BenchContent ContentNamed(const char* name);
    static const char* Name(BenchContent content);
};

}  // namespace bench
