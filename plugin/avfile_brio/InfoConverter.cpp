#include "InfoConverter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/DebugOut.h"

namespace tv::brio {

namespace {

constexpr size_t kSlot = 16;  // one text field, at most 15 characters
enum Field {
    kId,
    kTime,
    kStatus,
    kLatitude,
    kNorthSouth,
    kLongitude,
    kEastWest,
    kSpeed,
    kCourse,
    kDate,
    kVariation,
    kRest,
    kFieldCount
};

using Fields = char[kFieldCount][kSlot];

void CopyField(char* slot, const char* from, size_t length) {
    length = length < kSlot - 1 ? length : kSlot - 1;
    std::memcpy(slot, from, length);
    slot[length] = '\0';
}

// Splits the sentence at its commas; false when it is no "$GPRMC" or a comma is missing.
bool Parse(const uint8_t* payload, size_t length, Fields& fields) {
    size_t textLength =
        strnlen(reinterpret_cast<const char*>(payload),
                length < InfoConverter::kTextSize ? length : InfoConverter::kTextSize);
    const char* text = reinterpret_cast<const char*>(payload);
    const char* end = text + textLength;
    if (textLength < 6 || std::memcmp(text, "$GPRMC", 6) != 0) {
        return false;
    }
    const char* at = text;
    for (int i = 0; i < kRest; ++i) {
        const char* comma =
            static_cast<const char*>(std::memchr(at, ',', static_cast<size_t>(end - at)));
        if (comma == nullptr) {
            return false;
        }
        CopyField(fields[i], at, static_cast<size_t>(comma - at));
        at = comma + 1;
    }
    CopyField(fields[kRest], at, static_cast<size_t>(end - at));
    return true;
}

// A number of the text, or false for text that gives no finite one in a sane range.
bool Number(const char* text, double limit, double& value) {
    value = std::strtod(text, nullptr);
    return std::isfinite(value) && std::fabs(value) < limit;
}

}  // namespace

double InfoConverter::Degrees(const char* text, bool positive) {
    double d = 0.0;
    if (!Number(text, 1e9, d)) {
        return 0.0;
    }
    auto whole = static_cast<int64_t>(d);
    int64_t wholeDegrees = whole / 100;  // ddmm: the minutes are the last two digits
    double degrees = static_cast<double>(wholeDegrees) + static_cast<double>(whole % 100) / 60.0 +
                     (d - static_cast<double>(whole)) / 60.0;
    return positive ? degrees : -degrees;
}

uint32_t InfoConverter::Convert(const uint8_t* payload, size_t length, InfoFrame& out) {
    std::memset(&out, 0, sizeof out);
    uint32_t written = 4;
    Fields fields{};
    bool parsed = payload != nullptr && Parse(payload, length, fields);
    if (parsed) {
        DebugPrint("%s", fields[kLatitude]);
    }
    double knots = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    // Numbers no receiver writes make the position unusable rather than undefined.
    if (parsed && fields[kStatus][0] == 'A' && Number(fields[kSpeed], 1e9, knots) &&
        Number(fields[kLatitude], 1e9, latitude) && Number(fields[kLongitude], 1e9, longitude)) {
        _tagAVFILEGPSInfo_S gps{};
        gps.valid = 1;
        gps.speedUnit = 1;
        long course = std::strtol(fields[kCourse], nullptr, 10);
        gps.course = static_cast<uint16_t>(course);
        double speed = std::trunc(knots * kKnotsToKmh * 100.0);
        gps.speed = static_cast<uint16_t>(speed < 0 ? 0 : (speed > 65535 ? 65535 : speed));
        gps.longitude = Degrees(fields[kLongitude], fields[kEastWest][0] == 'E');
        gps.latitude = Degrees(fields[kLatitude], fields[kNorthSouth][0] == 'N');
        out.flags |= INFOFRAME_HAS_GPS;
        std::memcpy(out.body, &gps, sizeof gps);
        written += sizeof gps;
    }
    if (payload != nullptr && length > kAccelEnd) {
        out.flags |= INFOFRAME_HAS_ACCEL;
        uint8_t* at = reinterpret_cast<uint8_t*>(&out) + written;
        for (size_t i = 0; i < AVFILE_ACCEL_SAMPLES; ++i) {
            const uint8_t* slot = payload + kAccelAt + i * kAccelSlotSize;
            AccelSample sample{};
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
