/*
 * Calls the group's Tick from its own thread every kTickMs, skipping ticks while the group is
 * paused.
 */
#include "playback/group/PlayClock.h"

#include <limits>

#include "common/Utils.h"
#include "playback/group/CMulPlay.h"

namespace tv {

PlayClock::~PlayClock() {
    Stop();
}

uint32_t PlayClock::NowMs() const {
    return TickCountMs();
}

void PlayClock::Start(CMulPlay& group) {
    if (IsStarted()) {
        return;
    }
    // Set before the thread starts, which reads it.
    group_ = &group;
    CThreadBase::Start();
}

void PlayClock::Stop() {
    CThreadBase::Stop(std::numeric_limits<uint32_t>::max());
}

uint32_t PlayClock::ThreadBody() {
    while (!WaitStop(kTickMs)) {
        // Waiting outside the state lock keeps the application's calls responsive.
        if (group_->IsPaused()) {
            // Paused rounds wait kTickMs plus kPausedExtraMs, 60 ms in all, and a stop during
            // either wait ends the loop.
            if (WaitStop(kPausedExtraMs)) {
                break;
            }
            continue;
        }
        group_->Tick();
    }
    return 0;
}

}  // namespace tv
