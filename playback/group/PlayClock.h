#pragma once

#include <cstdint>

#include "common/CThreadBase.h"
#include "playback/group/TickSource.h"

namespace tv {

// The clock thread of a playback group: every 10 ms (50 ms more while paused) it lets the
// group end finished channels and count the wall time played since the last tick into its
// clock. Time spent paused does not count.
class PlayClock final : public TickSource, private CThreadBase {
  public:
    static constexpr uint32_t kTickMs = 10;
    static constexpr uint32_t kPausedExtraMs = 50;

    PlayClock() = default;
    ~PlayClock() override;
    PlayClock(const PlayClock&) = delete;
    PlayClock& operator=(const PlayClock&) = delete;

    uint32_t NowMs() const override;
    void Start(CMulPlay& group) override;
    void Stop() override;
    bool IsStarted() const override { return CThreadBase::IsStarted(); }

  protected:
    uint32_t ThreadBody() override;

  private:
    CMulPlay* group_ = nullptr;
};

}  // namespace tv
