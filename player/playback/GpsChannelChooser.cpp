/*
 * Tracks which channel's GPS the map follows, one frame at a time, with a counter that the
 * selected channel's frames reset and other channels' frames raise.
 */
#include "player/playback/GpsChannelChooser.h"

namespace tv {

bool GpsChannelChooser::Feed(int channel) {
    if (counter_ < kTakeOver) {
        if (channel == selected_) {
            counter_ = 0;
        } else if (channel == other_) {
            // Alone, a new channel raises the counter to 1, 4, 10, 22, so it takes over on its
            // fourth frame.
            counter_ = 2 * counter_ + 2;
        } else {
            other_ = channel;
            counter_ += 1;
        }
    }
    if (counter_ >= kTakeOver) {
        selected_ = channel;
        counter_ = 0;
    }
    return channel == selected_;
}

void GpsChannelChooser::Reset() {
    *this = GpsChannelChooser();
}

}  // namespace tv
