#pragma once

#include <array>
#include <optional>
#include <vector>

#include "player/models/ListRow.h"
#include "player/models/PlaySet.h"

namespace tv {

// Which row plays on which channel, and which rows come before and after on each channel at a
// given time. Channels 0-8 are tracked; rows of other channels are left out of the bookkeeping.
// Times are wall-clock seconds (see Recording).
class PlayBook {
  public:
    static constexpr int kChannels = 9;

    struct Choice {
        PlaySet set;                  // when a set is built
        std::vector<PlaySet> opened;  // one-file sets to open at once otherwise
        std::vector<int> chosenRows;  // rows that became playing rows, in order
        int seekOffset = 0;
        int seekChannel = 0;
        bool seekKnown = false;
    };

    PlayBook() { Reset(); }

    void Reset();

    // Chooses what plays at time t: the given row first, then (when choosing) every row covering
    // t on a channel that has no playing row; the other rows become the channels' previous and
    // next candidates.
    Choice Choose(const std::vector<ListRow>& rows, std::optional<int> row, qint64 t, bool buildSet,
                  bool choose);

    // Moves each idle channel on to its next row once t passes that row's start (forward), or
    // back to its previous row while t lies before that row's end (backward). The rows that
    // start playing are returned as one-file sets; the bookkeeping is recomputed for t.
    std::vector<PlaySet> Continue(const std::vector<ListRow>& rows, qint64 t, bool forward);

    // The channel's file ended: the channel has no playing row any more. The row that stopped.
    int ChannelEnded(int channel);

    // The row after the highest playing row (wrapping), or before the lowest (wrapping).
    std::optional<int> FollowingRow(int rowCount) const;
    std::optional<int> PrecedingRow(int rowCount) const;

    bool IsPlaying(int row) const;
    bool AnyPlaying() const;
    int Playing(int channel) const { return Valid(channel) ? playing_[channel] : -1; }
    int Next(int channel) const { return Valid(channel) ? next_[channel] : -1; }
    int Previous(int channel) const { return Valid(channel) ? previous_[channel] : -1; }

    static bool Valid(int channel) { return channel >= 0 && channel < kChannels; }

  private:
    static void Place(Choice& choice, const ListRow& row, bool buildSet);

    std::array<int, kChannels> playing_{};
    std::array<int, kChannels> next_{};
    std::array<int, kChannels> previous_{};
    std::array<qint64, kChannels> nextStart_{};
    std::array<qint64, kChannels> previousEnd_{};
};

}  // namespace tv
