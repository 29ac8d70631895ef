#pragma once

namespace tv {

// The playback library initialised (its plug-ins loaded) for the lifetime of this object.
// Every playback object, conversion and reading must be gone before it.
class PlaybackLibrary {
  public:
    PlaybackLibrary();
    ~PlaybackLibrary();
    PlaybackLibrary(const PlaybackLibrary&) = delete;
    PlaybackLibrary& operator=(const PlaybackLibrary&) = delete;

    // The start-up settings "RGB16" and "WATERMARK".
    static void SetStartupParams(int rgb16, int watermark);
};

}  // namespace tv
