#pragma once

namespace tv {

// Which channel's GPS the map follows while several channels deliver it: the selected channel
// keeps it as long as it delivers; frames of another channel build up a counter (faster while
// the same other channel keeps delivering) and at 20 that channel takes over.
class GpsChannelChooser {
  public:
    static constexpr int kTakeOver = 20;

    // Counts a frame of the channel; true when it is the selected channel's.
    bool Feed(int channel);
    int Selected() const { return selected_; }
    void Reset();

  private:
    int selected_ = 0;
    int other_ = 0;
    int counter_ = 0;
};

}  // namespace tv
