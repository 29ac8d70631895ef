#pragma once

#include "avplay.h"

namespace tv {

// An open playback group, stopped and closed with its owner.
struct PlaybackGroup {
    AVPLAY_GROUP handle = nullptr;

    PlaybackGroup() = default;
    ~PlaybackGroup();
    PlaybackGroup(const PlaybackGroup&) = delete;
    PlaybackGroup& operator=(const PlaybackGroup&) = delete;
};

}  // namespace tv
