#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Recording periods for the playback benchmarks, written by mkcard's writer on first use and
// kept in the benchmark data folder (TARNVIEW_BENCH_DATA, else bench-data/ in the build folder).
class BenchPeriod {
  public:
    // One file per channel, all starting together: channels x seconds of width x height at
    // 25 frames a second, one key frame a second.
    static std::vector<std::filesystem::path> Write(int channels, int seconds, int width,
                                                    int height);
};

}  // namespace bench
