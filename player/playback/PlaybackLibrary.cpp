/*
 * Ties the library's initialisation and shutdown to this object's lifetime, and forwards the two
 * start-up settings to their library calls.
 */
#include "player/playback/PlaybackLibrary.h"

#include "avplay.h"

namespace tv {

PlaybackLibrary::PlaybackLibrary() {
    AVPLAY_Initialize();
}

PlaybackLibrary::~PlaybackLibrary() {
    AVPLAY_UnInitialize();
}

void PlaybackLibrary::SetStartupParams(int rgb16, int watermark) {
    AVPLAY_SetDDrawParam(rgb16);
    AVPLAY_SetVideoParam(watermark);
}

}  // namespace tv
