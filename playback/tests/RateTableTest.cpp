/*
 * Checks that RateTable::AdvanceMicros turns a rate code and a span of milliseconds into
 * microseconds of clock advance, against a table of expected values.
 */
#include <gtest/gtest.h>

#include "playback/group/RateTable.h"

namespace tv {
namespace {

TEST(RateTableTest, ClockAdvanceByRateCode) {
    struct Case {
        int rate;
        uint32_t ms;
        uint64_t micros;
    };
    // Negative codes divide: -6 with 10 ms gives 10000 / 7 truncated to 1428, and with 7000 ms
    // exactly 1000000.
    for (const Case& c :
         {Case{0, 10, 10000}, Case{1, 10, 20000}, Case{6, 10, 70000}, Case{10, 10, 110000},
          Case{11, 10, 11000}, Case{15, 10, 15000}, Case{19, 10, 19000}, Case{20, 10, 210000},
          Case{-1, 10, 5000}, Case{-6, 10, 1428}, Case{-6, 7000, 1000000}}) {
        EXPECT_EQ(RateTable::AdvanceMicros(c.rate, c.ms), c.micros) << "rate " << c.rate;
    }
}

}  // namespace
}  // namespace tv
