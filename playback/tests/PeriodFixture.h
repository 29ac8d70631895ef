#pragma once

#include <cstdint>
#include <vector>

#include "KinemaSession.h"
#include "common/testing/TempFolder.h"
#include "mkcard/InfoChunkBuilder.h"

namespace tv {

// One channel file of a recording period written for a test.
struct ChannelPlan {
    int channel = 0;
    int offsetSeconds = 0;  // after the period's start
    int seconds = 4;
    mkcard::InfoMode info = mkcard::InfoMode::None;
    int width = 176;
    int height = 144;
};

// A recording period of several channel files in a temporary folder, opened as a group by the
// tests through the playback library.
class PeriodFixture {
  public:
    static constexpr int64_t kStart = 1773476100;  // 2026-03-14 08:15:00
    static constexpr uint64_t kStartUs = uint64_t{kStart} * 1000000;
    static constexpr uint64_t kFrameUs = 40000;  // 25 frames a second

    explicit PeriodFixture(const std::vector<ChannelPlan>& plans);

    const tarnctl::KinemaSession::Recording& Recording() const { return recording_; }
    // First frame time of a channel of the plan.
    static uint64_t FirstUs(const ChannelPlan& plan) {
        return kStartUs + uint64_t(plan.offsetSeconds) * 1000000;
    }

  private:
    TempFolder folder_;
    tarnctl::KinemaSession::Recording recording_;
};

}  // namespace tv
