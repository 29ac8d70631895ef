#pragma once

#include <filesystem>
#include <string>

namespace bench {

// The cards the benchmarks read, written by mkcard's writer on first use and kept in the
// benchmark data folder (TARNVIEW_BENCH_DATA, else bench-data/ in the build folder).
class BenchCards {
  public:
    // One composite recording of one hour on four cameras with four audio channels.
    static std::filesystem::path HourRecording();
    // A card of 10 000 one-second recordings, 100 a day.
    static std::filesystem::path SearchCard();

  private:
    static std::filesystem::path DataFolder();
};

}  // namespace bench
