/*
 * Checks a chosen range against the files' span and turns a reported position into a bar
 * percentage.
 */
#include "ConvertRange.h"

#include <algorithm>

namespace tv {

bool ConvertRange::Accepts(qint64 from, qint64 to) const {
    return from < to && from >= wholeStart_ && to <= wholeEnd_;
}

int ConvertRange::Percent(qint64 milliseconds, qint64 beginSeconds, qint64 endSeconds) {
    const qint64 duration = (endSeconds - beginSeconds) * 1000;
    if (duration <= 0) {
        return 100;
    }
    // For example, 3000 ms in 2..4 s gives (3000 - 2000) * 100 / 2000 = 50.
    const qint64 done = (milliseconds - beginSeconds * 1000) * 100 / duration;
    return static_cast<int>(std::clamp<qint64>(done, 0, 100));
}

}  // namespace tv
