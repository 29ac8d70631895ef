/*
 * Stops, then closes, an open handle when the group is destroyed.
 */
#include "player/playback/PlaybackGroup.h"

namespace tv {

PlaybackGroup::~PlaybackGroup() {
    if (handle != nullptr) {
        AVPLAY_Stop(handle);
        AVPLAY_CloseFile(handle);
    }
}

}  // namespace tv
