#pragma once

#include <QtGlobal>

#include <vector>

#include "player/models/TrackStore.h"

namespace tv {

// What a stretch of a drive did between two times: its duration, the distance along the GPS
// positions, and the average and highest speed (km/h).
struct RangeStats {
    qint64 seconds = 0;
    double kilometres = 0;
    double averageKmh = 0;
    double maximumKmh = 0;
    int positions = 0;

    // Points in time order, times in wall-clock seconds as the curves count them.
    static RangeStats Of(const std::vector<TrackStore::Point>& points, qint64 from, qint64 to);
    // Great-circle distance in kilometres.
    static double Distance(double lat1, double lon1, double lat2, double lon2);
};

}  // namespace tv
