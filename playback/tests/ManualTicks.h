#pragma once

#include <atomic>
#include <cstdint>

#include "playback/group/CMulPlay.h"
#include "playback/group/TickSource.h"

namespace tv {

// A group's tick source driven by the test: time passes and ticks come only when the test says,
// so a clock test asserts exact values whatever the machine's load.
class ManualTicks final : public TickSource {
  public:
    uint32_t NowMs() const override { return now_; }
    void Start(CMulPlay& group) override { group_ = &group; }
    void Stop() override { group_ = nullptr; }
    bool IsStarted() const override { return group_ != nullptr; }

    // Lets ms go by without a tick.
    void Pass(uint32_t ms) { now_ += ms; }
    // One tick of the group's clock, as its clock thread would give it.
    void Tick() {
        if (CMulPlay* group = group_.load()) {
            group->Tick();
        }
    }

  private:
    std::atomic<uint32_t> now_{1000};
    std::atomic<CMulPlay*> group_{nullptr};
};

}  // namespace tv
