#pragma once

#include <cstdint>
#include <string>

namespace mkcard {

// Where a route starts; one region per hemisphere pair so that every sign turns up.
enum class GpsRegion {
    NorthEast,  // Berlin
    NorthWest,  // Calgary
    SouthEast,  // Sydney
    SouthWest,  // Buenos Aires
};

// A vehicle driving a smooth route, one "$GPRMC" sentence a second. Speed swings between 10
// and 40 knots, the course turns slowly; the first `voidSeconds` seconds and every
// `voidEvery`-th second after them (when non-zero) have no fix (status V, empty position).
class GpsRoute {
  public:
    struct Fix {
        bool valid = false;
        double latitude = 0;   // degrees, north positive
        double longitude = 0;  // degrees, east positive
        double knots = 0;
        double course = 0;  // degrees
        int64_t time = 0;   // seconds since 1970
    };

    GpsRoute(GpsRegion region, int64_t startTime, int voidSeconds, int voidEvery);

    // The next second's fix and its sentence (with checksum and CR LF).
    Fix NextFix();
    static std::string Sentence(const Fix& fix);

    static std::string Checksummed(const std::string& body);
    // "ddmm.mmmm" (or "dddmm.mmmm" with three degree digits) of an absolute value.
    static std::string DegreesMinutes(double degrees, int degreeDigits);

  private:
    double latitude_;
    double longitude_;
    int64_t startTime_;
    int voidSeconds_;
    int voidEvery_;
    int second_ = 0;
};

}  // namespace mkcard
