/*
 * Drives a play group from a thread: about every kTickMs it passes the group the milliseconds
 * elapsed since the previous tick, and it passes nothing while the group is paused.
 */
#include "playback/PlayClock.h"

#include <limits>

#include "common/Utils.h"
#include "playback/CMulPlay.h"

namespace tv {

PlayClock::~PlayClock() {
    Stop(std::numeric_limits<uint32_t>::max());
}

uint32_t PlayClock::ThreadBody() {
    uint32_t start = TickCountMs();
    bool wasPaused = group_.IsPaused() != 0;
    while (!WaitStop(kTickMs)) {
        const bool paused = group_.IsPaused() != 0;
        if (paused) {
            // Waiting outside the state lock keeps the application's calls responsive.
            if (WaitStop(kPausedExtraMs)) {
                break;
            }
        } else {
            if (wasPaused) {
                // Restarting the clock on resume keeps the paused time out of the next Tick.
                start = TickCountMs();
            }
            const uint32_t now = TickCountMs();
            // Unsigned subtraction gives the right difference even when the tick counter wraps.
            group_.Tick(now - start);
            start = now;
        }
        wasPaused = paused;
    }
    return 0;
}

}  // namespace tv
