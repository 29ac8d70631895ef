#pragma once

#include <cstdint>

#include "common/CThreadBase.h"

namespace tv {

class CMulPlay;

// The clock thread of a playback group: every 10 ms (50 ms more while paused) it lets the
// group end finished channels and count the wall time played since the last tick into its
// clock. Time spent paused does not count.
class PlayClock : public CThreadBase {
  public:
    static constexpr uint32_t kTickMs = 10;
    static constexpr uint32_t kPausedExtraMs = 50;

    explicit PlayClock(CMulPlay& group) : group_(group) {}
    ~PlayClock() override;
    PlayClock(const PlayClock&) = delete;
    PlayClock& operator=(const PlayClock&) = delete;

  protected:
    uint32_t ThreadBody() override;

  private:
    CMulPlay& group_;
};

}  // namespace tv
