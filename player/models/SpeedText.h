#pragma once

#include <QString>

namespace tv {

// The speed label of the control bar: the factor the playback clock really runs at for a rate
// code, "1X" .. "7X" for rates 0 .. 6 and "1/2X" .. "1/7X" for rates -1 .. -6.
class SpeedText {
  public:
    static QString ForRate(int rate);
    // "1X" while nothing is open.
    static QString ForPlayback(bool open, int rate);
};

}  // namespace tv
