#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace tv::brio {

// The recorders' file names. Form A: "C_YYYYMMDD-hhmmss_xTRRx.avi" (channel digit C, type digit
// T, frame rate RR); form B: "C_YYYY-MM-DD_hh-mm-ss..." with any non-digit separators.
class RecordFileName {
  public:
    // The name after the last '/' (or, without one, after the last '\\') when it is a recording's
    // name: second character '_', longer than 22 characters, ending in ".avi" in any case.
    static std::optional<std::string_view> Test(std::string_view path);
    static bool EndsWithAvi(std::string_view path);

    // Zero-based channel of the leading digit "1" to "8"; empty otherwise.
    static std::vector<int> Channels(std::string_view path);
    static int TypeDigit(std::string_view path);
    static std::optional<SYSTEMTIME> Time(std::string_view path);
    static std::optional<int> FrameRate(std::string_view path);

    // Seconds since 1970 of a calendar time, for any field values (no range check).
    static int64_t Seconds(const SYSTEMTIME& time);

  private:
    static std::string_view Base(std::string_view path);
    static bool FormA(std::string_view name) { return name.size() > 10 && name[10] == '-'; }
    static bool FormB(std::string_view name) { return name.size() > 12 && name[12] == '_'; }
};

}  // namespace tv::brio
