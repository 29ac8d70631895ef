#pragma once

#include <cstdint>
#include <string>

namespace mkcard {

// File and folder names of a recorder card.
class RecordingName {
  public:
    // Form A: "C_YYYYMMDD-hhmmss_1TRRh.avi" (channel digit, time, type digit, frame rate).
    static std::string FormA(int channel, int64_t time, int type, int fps);
    // Form B: "C_YYYY-MM-DD_hh-mm-ss.avi" (no type, 25 frames a second by convention).
    static std::string FormB(int channel, int64_t time);
    // Day folders: "YYYY-MM-DD" or the compact "YYYYMMDD_<suffix>".
    static std::string DashedDay(int64_t time);
    static std::string CompactDay(int64_t time, const std::string& suffix);
};

}  // namespace mkcard
