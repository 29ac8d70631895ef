/*
 * Simulates a GPS receiver for test recordings. GpsRoute starts at a fixed point for the chosen
 * region, and each NextFix call advances one second: it reports the position as it stood before
 * the move, then moves it on by dead reckoning from that second's speed and course. Sentence turns
 * a fix into an NMEA RMC sentence, using DegreesMinutes for the coordinates and Checksummed for
 * the framing. NextFix calls build on each other because the second counter and the position are
 * shared state.
 */
#include "GpsRoute.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

namespace mkcard {

namespace {

constexpr double kMetresPerDegree = 111320.0;
// A knot is one nautical mile (1852 m) an hour, so 25 knots moves about 12.9 m each second.
constexpr double kMetresPerKnotSecond = 1852.0 / 3600.0;

struct Start {
    double latitude, longitude;
};

Start StartOf(GpsRegion region) {
    switch (region) {
        case GpsRegion::NorthEast:
            return {52.5200, 13.4050};
        case GpsRegion::NorthWest:
            return {51.0447, -114.0719};
        case GpsRegion::SouthEast:
            return {-33.8688, 151.2093};
        case GpsRegion::SouthWest:
            return {-34.6037, -58.3816};
    }
    // Reached only for a value outside the enumeration.
    return {0, 0};
}

}  // namespace

GpsRoute::GpsRoute(GpsRegion region, int64_t startTime, int voidSeconds, int voidEvery)
    : startTime_(startTime), voidSeconds_(voidSeconds), voidEvery_(voidEvery) {
    const Start start = StartOf(region);
    latitude_ = start.latitude;
    longitude_ = start.longitude;
}

GpsRoute::Fix GpsRoute::NextFix() {
    const int s = second_++;
    Fix fix;
    fix.time = startTime_ + s;
    fix.knots = 25.0 + 15.0 * std::sin(s / 40.0);
    fix.course = std::fmod(45.0 + 1.5 * s, 360.0);
    fix.latitude = latitude_;
    fix.longitude = longitude_;
    // With voidSeconds 3 and voidEvery 5, seconds 0-2 are void and 3-6 are valid. Second 7 is
    // void, and so is every fifth second after it (12, 17, ...).
    fix.valid =
        s >= voidSeconds_ && !(voidEvery_ > 0 && (s - voidSeconds_) % voidEvery_ == voidEvery_ - 1);

    // Move on for the next second.
    const double metres = fix.knots * kMetresPerKnotSecond;
    const double heading = fix.course * std::numbers::pi / 180.0;
    // Flat-earth step: a degree of latitude counts as a constant length, and a degree of longitude
    // shrinks with the cosine of the already updated latitude.
    latitude_ += metres * std::cos(heading) / kMetresPerDegree;
    longitude_ += metres * std::sin(heading) /
                  (kMetresPerDegree * std::cos(latitude_ * std::numbers::pi / 180.0));
    return fix;
}

std::string GpsRoute::DegreesMinutes(double degrees, int degreeDigits) {
    double whole = std::floor(std::fabs(degrees));
    // Rounding to four decimals can reach 60 minutes, which the carry below handles. For example,
    // 52.9999999 degrees gives 59.99999 minutes, which rounds to 60.0000 and becomes 53 degrees
    // 0.0000 minutes.
    double minutes = std::round((std::fabs(degrees) - whole) * 60.0 * 10000.0) / 10000.0;
    if (minutes >= 60.0) {
        whole += 1;
        minutes -= 60.0;
    }
    char text[32];
    // The sign is dropped here and Sentence adds the hemisphere letter. A width of 7 with four
    // decimals keeps two minute digits, as in "0931.2000".
    std::snprintf(text, sizeof text, "%0*d%07.4f", degreeDigits, static_cast<int>(whole), minutes);
    return text;
}

std::string GpsRoute::Checksummed(const std::string& body) {
    uint8_t sum = 0;
    // The NMEA checksum is the XOR of every character between "$" and "*", written as two
    // upper-case hex digits.
    for (char c : body) {
        sum ^= static_cast<uint8_t>(c);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string GpsRoute::Sentence(const Fix& fix) {
    const std::time_t t = static_cast<std::time_t>(fix.time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char clock[32];
    char date[32];
    std::snprintf(clock, sizeof clock, "%02d%02d%02d.000", utc.tm_hour, utc.tm_min, utc.tm_sec);
    // The date is ddmmyy in UTC.
    std::snprintf(date, sizeof date, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1,
                  utc.tm_year % 100);
    std::string body = std::string("GPRMC,") + clock;
    if (fix.valid) {
        char motion[64];
        std::snprintf(motion, sizeof motion, "%.1f,%.1f", fix.knots, fix.course);
        body += ",A," + DegreesMinutes(fix.latitude, 2) + (fix.latitude < 0 ? ",S," : ",N,") +
                DegreesMinutes(fix.longitude, 3) + (fix.longitude < 0 ? ",W," : ",E,") + motion +
                "," + date + ",,,A";
    } else {
        // Without a fix the status is V, position, speed and course stay empty, and the mode is N.
        body += std::string(",V,,,,,,,") + date + ",,,N";
    }
    return Checksummed(body);
}

}  // namespace mkcard
