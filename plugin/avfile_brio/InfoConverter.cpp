/*
 * Turns an information chunk into an InfoFrame. The NMEA text yields a GPS block only for an
 * active fix whose speed, latitude and longitude all parse. The acceleration slots yield a fixed
 * run of samples placed right after whatever was written before them. The frame is zeroed first,
 * and the returned length counts only the parts written.
 */
#include "InfoConverter.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/DebugOut.h"
#include "common/RmcSentence.h"

namespace tv::brio {

namespace {

constexpr size_t kSlot = 16;  // the recorder keeps at most 15 characters of a field

using Fields = std::array<std::string, RmcSentence::kFieldCount>;

// The sentence's fields, each cut to its slot; false when it is no "$GPRMC" or a comma is
// missing.
bool Parse(const uint8_t* payload, size_t length, Fields& fields) {
    // Only the first 256 bytes can hold text, and a shorter payload limits it further.
    const std::string_view text(
        reinterpret_cast<const char*>(payload),
        length < InfoConverter::kTextSize ? length : InfoConverter::kTextSize);
    const auto split = RmcSentence::Split(text);
    if (!split) {
        return false;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = std::string((*split)[i].substr(0, kSlot - 1));
    }
    return true;
}

// A number of the text, or false for text that gives no finite one in a sane range.
bool Number(const char* text, double limit, double& value) {
    // strtod gives 0 for text without a number. NaN, infinities and magnitudes of 1e9 or more are
    // refused.
    value = std::strtod(text, nullptr);
    return std::isfinite(value) && std::fabs(value) < limit;
}

}  // namespace

double InfoConverter::Degrees(const char* text, bool positive) {
    double d = 0.0;
    if (!Number(text, 1e9, d)) {
        return 0.0;
    }
    const double degrees = RmcSentence::Degrees(d);
    return positive ? degrees : -degrees;
}

uint32_t InfoConverter::Convert(const uint8_t* payload, size_t length, InfoFrame& out) {
    std::memset(&out, 0, sizeof out);
    // Four bytes are counted before any body, so a payload with neither part gives length 4.
    uint32_t written = 4;
    Fields fields{};
    bool parsed = payload != nullptr && Parse(payload, length, fields);
    if (parsed) {
        DebugPrint("InfoConverter::Convert: latitude %s", fields[RmcSentence::kLatitude].c_str());
    }
    double knots = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    // Numbers no receiver writes make the position unusable rather than undefined.
    if (parsed && fields[RmcSentence::kStatus].starts_with('A') &&
        Number(fields[RmcSentence::kSpeed].c_str(), 1e9, knots) &&
        Number(fields[RmcSentence::kLatitude].c_str(), 1e9, latitude) &&
        Number(fields[RmcSentence::kLongitude].c_str(), 1e9, longitude)) {
        _tagAVFILEGPSInfo_S gps{};
        gps.valid = 1;
        gps.speedUnit = 1;
        // strtol stops at the decimal point, so "123.4" gives 123, and an empty field gives 0.
        long course = std::strtol(fields[RmcSentence::kCourse].c_str(), nullptr, 10);
        gps.course = static_cast<uint16_t>(course);
        // Speed is in hundredths of km/h, truncated and clamped: 10 knots gives 1851, while 400
        // knots would give 74077 and is held at 65535.
        double speed = std::trunc(knots * kKnotsToKmh * 100.0);
        gps.speed = static_cast<uint16_t>(speed < 0 ? 0 : (speed > 65535 ? 65535 : speed));
        gps.longitude = Degrees(fields[RmcSentence::kLongitude].c_str(),
                                fields[RmcSentence::kEastWest].starts_with('E'));
        gps.latitude = Degrees(fields[RmcSentence::kLatitude].c_str(),
                               fields[RmcSentence::kNorthSouth].starts_with('N'));
        out.flags |= INFOFRAME_HAS_GPS;
        std::memcpy(out.body, &gps, sizeof gps);
        written += sizeof gps;
    }
    // The payload must reach past the last slot's end, so partial acceleration data gives no
    // samples.
    if (payload != nullptr && length > kAccelEnd) {
        out.flags |= INFOFRAME_HAS_ACCEL;
        // Samples start at the current length: right after the GPS block when there is one,
        // otherwise right after the first four bytes.
        uint8_t* at = reinterpret_cast<uint8_t*>(&out) + written;
        for (size_t i = 0; i < AVFILE_ACCEL_SAMPLES; ++i) {
            const uint8_t* slot = payload + kAccelAt + i * kAccelSlotSize;
            AccelSample sample{};
            // Each 16-byte slot keeps x, y and z in its last six bytes, which are copied without
            // byte swapping.
            std::memcpy(&sample.x, slot + 10, 2);
            std::memcpy(&sample.y, slot + 12, 2);
            std::memcpy(&sample.z, slot + 14, 2);
            sample.scale = kAccelScale;
            std::memcpy(at + i * sizeof sample, &sample, sizeof sample);
        }
        written += AVFILE_ACCEL_SAMPLES * sizeof(AccelSample);
    }
    return written;
}

}  // namespace tv::brio
