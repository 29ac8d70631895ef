/*
 * Checks MAP_ConvertGps and MAP_FixGps against fixed reference results, against positions that
 * must come back bit-for-bit unchanged, and against calls that must be refused. Each call returns
 * 0 on success and 1 on failure, and a result is written through the two output pointers.
 */
#include <gtest/gtest.h>

#include "map.h"

namespace {

// A tolerance in degrees; 1e-6 of latitude is about a tenth of a metre.
constexpr double kTol = 1e-6;

// One case: from and to are MAP_DATUM_* codes, lon/lat the input, outLon/outLat the expected
// output.
struct Reference {
    const char* what;
    int from;
    int to;
    double lon, lat;
    double outLon, outLat;
};

// Published reference results of the usual WGS-84 / GCJ-02 / BD-09 formulas.
const Reference kReferences[] = {
    {"Beijing WGS-84 to GCJ-02", MAP_DATUM_WGS84, MAP_DATUM_GCJ02, 116.404, 39.915,
     116.41024449916938, 39.91640428150164},
    {"Beijing GCJ-02 to BD-09", MAP_DATUM_GCJ02, MAP_DATUM_BD09, 116.404, 39.915,
     116.41036949371029, 39.92133699351021},
    {"Nanjing area WGS-84 to BD-09", MAP_DATUM_WGS84, MAP_DATUM_BD09, 118.3013077, 32.2719040,
     118.31309502519456, 32.27614034221775},
    {"North-east GCJ-02 to BD-09", MAP_DATUM_GCJ02, MAP_DATUM_BD09, 123.0, 45.0, 123.00636499,
     45.00636899},
};

TEST(GeoConvert, MatchesPublishedReferencePoints) {
    for (const Reference& r : kReferences) {
        double lon = 0;
        double lat = 0;
        ASSERT_EQ(MAP_ConvertGps(r.from, r.lon, r.lat, r.to, &lon, &lat), 0) << r.what;
        EXPECT_NEAR(lon, r.outLon, kTol) << r.what;
        EXPECT_NEAR(lat, r.outLat, kTol) << r.what;
        // MAP_FixGps is checked only on the WGS-84 to GCJ-02 rows, because the test expects it to
        // give that conversion's result.
        if (r.from == MAP_DATUM_WGS84 && r.to == MAP_DATUM_GCJ02) {
            ASSERT_EQ(MAP_FixGps(r.lon, r.lat, &lon, &lat), 0);
            EXPECT_NEAR(lon, r.outLon, kTol) << r.what;
            EXPECT_NEAR(lat, r.outLat, kTol) << r.what;
        }
    }
}

TEST(GeoConvert, PositionsOutsideChinaAreUnchanged) {
    const struct {
        const char* what;
        double lon, lat;
    } kOutside[] = {
        {"Berlin", 13.404954, 52.520008}, {"New York", -74.0060, 40.7128},
        {"Sydney", 151.2093, -33.8688},   {"Tokyo", 139.6917, 35.6895},
        {"Null Island", 0.0, 0.0},        {"north of the box", 120.0, 56.0},
        {"west of the box", 71.9, 40.0},
    };
    for (const auto& p : kOutside) {
        // The outputs start at 1, which no input equals, so a passing EXPECT_EQ proves the call
        // wrote them.
        double lon = 1;
        double lat = 1;
        ASSERT_EQ(MAP_FixGps(p.lon, p.lat, &lon, &lat), 0);
        // EXPECT_EQ on doubles: the position must come back exactly, not merely close.
        EXPECT_EQ(lon, p.lon) << p.what;
        EXPECT_EQ(lat, p.lat) << p.what;
        for (int to : {MAP_DATUM_GCJ02, MAP_DATUM_BD09}) {
            ASSERT_EQ(MAP_ConvertGps(MAP_DATUM_WGS84, p.lon, p.lat, to, &lon, &lat), 0);
            EXPECT_EQ(lon, p.lon) << p.what << " to " << to;
            EXPECT_EQ(lat, p.lat) << p.what << " to " << to;
        }
    }
}

TEST(GeoConvert, ConversionsInsideChinaMoveThePosition) {
    // Shenzhen: the GCJ-02 shift there is some hundreds of metres, BD-09 adds about a kilometre.
    double gLon = 0, gLat = 0, bLon = 0, bLat = 0;
    ASSERT_EQ(MAP_FixGps(113.9342806, 22.5533389, &gLon, &gLat), 0);
    // Raw code 2 is the BD-09 target here, as the refusal test's "back from BD-09" case shows.
    ASSERT_EQ(MAP_ConvertGps(0, 113.9342806, 22.5533389, 2, &bLon, &bLat), 0);
    // A sum of absolute degree differences; bounding it on both sides brackets the GCJ-02 shift
    // between 0.002 and 0.02 degrees.
    EXPECT_GT(std::abs(gLon - 113.9342806) + std::abs(gLat - 22.5533389), 0.002);
    EXPECT_LT(std::abs(gLon - 113.9342806) + std::abs(gLat - 22.5533389), 0.02);
    // BD-09 must lie more than 0.005 degrees beyond the GCJ-02 result.
    EXPECT_GT(std::abs(bLon - gLon) + std::abs(bLat - gLat), 0.005);
}

// Refusals: a null output pointer, conversion back from BD-09, the unknown code 7 and a negative
// code.
TEST(GeoConvert, RejectsMissingOutputsAndUnknownDirections) {
    double lon = 0, lat = 0;
    EXPECT_EQ(MAP_FixGps(116.4, 39.9, nullptr, &lat), 1);
    EXPECT_EQ(MAP_ConvertGps(0, 116.4, 39.9, 2, &lon, nullptr), 1);
    EXPECT_EQ(MAP_ConvertGps(2, 116.4, 39.9, 0, &lon, &lat), 1);  // back from BD-09
    EXPECT_EQ(MAP_ConvertGps(0, 116.4, 39.9, 7, &lon, &lat), 1);
    EXPECT_EQ(MAP_ConvertGps(-1, 116.4, 39.9, 2, &lon, &lat), 1);
    // The same datum in and out succeeds and returns the input exactly.
    ASSERT_EQ(MAP_ConvertGps(2, 116.4, 39.9, 2, &lon, &lat), 0);
    EXPECT_EQ(lon, 116.4);
    EXPECT_EQ(lat, 39.9);
}

}  // namespace
