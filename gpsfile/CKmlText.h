#pragma once

#include <string>

namespace tv {

// The text of a KML track document: a fixed header that opens one line string, a coordinate
// triple per position, and the trailer that closes it. UTF-8, lines ending in CR LF.
class CKmlText {
  public:
    static const std::string& Header();
    // "lon,lat,0 " with six decimals; empty for a position that is not a number.
    static std::string Coordinate(double longitude, double latitude);
    static const std::string& Trailer();
};

}  // namespace tv
