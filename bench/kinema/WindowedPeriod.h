#pragma once

#include <filesystem>
#include <vector>

#include "PlaySession.h"

namespace bench {

// Opens the channel files of a written period as one group, channel k from file k, with a real
// window per channel.
class WindowedPeriod {
  public:
    // False when the group does not open or has no windows (no X server).
    static bool Open(const std::vector<std::filesystem::path>& files,
                     tarnctl::PlaySession& session);
};

}  // namespace bench
