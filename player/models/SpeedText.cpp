#include "player/models/SpeedText.h"

namespace tv {

QString SpeedText::ForRate(int rate) {
    // The clock runs r + 1 times as fast at rate r and 1 / (1 - r) times at a negative one.
    if (rate >= 0) {
        return QStringLiteral("%1X").arg(rate + 1);
    }
    return QStringLiteral("1/%1X").arg(1 - rate);
}

QString SpeedText::ForPlayback(bool open, int rate) {
    return open ? ForRate(rate) : ForRate(0);
}

}  // namespace tv
