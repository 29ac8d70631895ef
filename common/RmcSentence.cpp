/*
 * Builds and reads NMEA $GPRMC sentences for the recorder's position records. Format turns a
 * record and a Unix time into the time, status, ddmm.mmmm coordinates, speed in knots, course,
 * date, an empty variation pair and an XOR checksum. Parse checks a line's framing, printable
 * characters and checksum before converting its fields back, storing speed as hundredths of km/h.
 * Split only cuts a sentence into its twelve fields and checks nothing else.
 */
#include "common/RmcSentence.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/FixedNumber.h"

namespace tv {

namespace {

// Used by Knots, which treats any speed unit other than 2 as km/h; e.g. a speed of 10000 (100
// km/h) gives about 54.0 knots.
constexpr double kKnotsPerKmh = 0.539956803455723;
constexpr double kKnotsPerMph = 0.868976241900648;
constexpr int kSpeedUnitMph = 2;

// ",ddmm.mmmmmmmmm,H" from signed decimal degrees, the degrees degreeDigits wide (2 for a
// latitude, 3 for a longitude) with zeros in front, as NMEA fixes them.
std::string Coordinate(double degrees, int degreeDigits, char positive, char negative) {
    // Degrees become ddmm.mmmm by whole*100 + fraction*60: -33.5 gives -3330, written as 3330 with
    // S; 5.25 gives 515, whose point at index 3 gets one zero in front to fill the two degree
    // digits, 0515.
    const double whole = std::trunc(degrees);
    double value = whole * 100 + (degrees - whole) * 60 + 0.0;  // + 0.0 turns -0 into 0
    char hemisphere = positive;
    if (value < 0) {
        value = -value;
        hemisphere = negative;
    }
    std::string number = FixedNumber(value, 9);
    const size_t point = number.find('.');
    const size_t wanted = static_cast<size_t>(degreeDigits) + 2;
    if (point != std::string::npos && point < wanted) {
        number.insert(0, wanted - point, '0');
    }
    return "," + number + "," + hemisphere;
}

std::string TwoDigits(int a, int b, int c) {
    // Room for three full ints: the compiler cannot see that they are two digits each.
    char text[40];
    (void)std::snprintf(text, sizeof(text), ",%02d%02d%02d", a, b, c);
    return text;
}

// A non-negative finite number filling the whole field.
std::optional<double> Number(std::string_view field) {
    double value = 0;
    // from_chars accepts no leading '+' or spaces, and a field must be consumed to its end; an
    // empty field fails here, which is why OptionalNumber checks for it first.
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

// Speed and course may be left empty by a receiver that is standing still.
std::optional<double> OptionalNumber(std::string_view field) {
    return field.empty() ? std::optional<double>(0.0) : Number(field);
}

// ddmm.mmmm and its hemisphere letter to signed decimal degrees.
std::optional<double> SignedDegrees(std::string_view field, std::string_view hemisphere,
                                    char positive, char negative) {
    std::optional<double> value = Number(field);
    if (!value || hemisphere.size() != 1 ||
        (hemisphere[0] != positive && hemisphere[0] != negative)) {
        return std::nullopt;
    }
    // e.g. 4807.038 gives 48 + 7.038 / 60, about 48.1173.
    const double degrees = RmcSentence::Degrees(*value);
    return hemisphere[0] == negative ? -degrees : degrees;
}

uint16_t Truncated16(double value) {
    // Clamped to 65535 before the cast; negative inputs cannot reach it because Number rejects
    // them.
    return static_cast<uint16_t>(std::min(std::trunc(value), 65535.0));
}

std::optional<unsigned> HexValue(std::string_view text) {
    unsigned value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + std::min<size_t>(text.size(), 8), value, 16);
    if (ec != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

uint8_t RmcSentence::Checksum(std::string_view body) {
    uint8_t sum = 0;
    for (char c : body) {
        sum ^= static_cast<uint8_t>(c);
    }
    return sum;
}

double RmcSentence::Degrees(double ddmm) {
    const double whole = std::trunc(ddmm / 100);
    return whole + (ddmm - whole * 100) / 60;
}

double RmcSentence::Knots(const _tagAVFILEGPSInfo_S& record) {
    const double factor = record.speedUnit == kSpeedUnitMph ? kKnotsPerMph : kKnotsPerKmh;
    return record.speed / 100.0 * factor;
}

std::string RmcSentence::Format(const _tagAVFILEGPSInfo_S& record, int64_t seconds,
                                MissingTime missingTime) {
    std::tm calendar{};
    const auto time = static_cast<std::time_t>(seconds);
    // gmtime_r fails when the year does not fit in a tm, which selects the MissingTime handling
    // below.
    const bool hasTime = gmtime_r(&time, &calendar) != nullptr;
    const bool zeros = !hasTime && missingTime == MissingTime::kZeros;
    const bool hasPosition = std::isfinite(record.latitude) && std::isfinite(record.longitude);

    std::string body = "GPRMC";
    if (hasTime) {
        body += TwoDigits(calendar.tm_hour, calendar.tm_min, calendar.tm_sec);
    } else {
        body += zeros ? ",000000" : ",";
    }
    // Status A needs both the record's valid flag and a finite position.
    body += record.valid != 0 && hasPosition ? ",A" : ",V";
    if (hasPosition) {
        body += Coordinate(record.latitude, 2, 'N', 'S');
        body += Coordinate(record.longitude, 3, 'E', 'W');
    } else {
        body += ",,,,";
    }
    body += "," + FixedNumber(Knots(record), 1);
    // The course is written as a whole number.
    body += "," + std::to_string(record.course);
    if (hasTime) {
        // The two-digit year; a negative remainder for a year before 0 is shifted up, e.g. -5
        // gives 95.
        const auto year = static_cast<int>((int64_t{calendar.tm_year} + 1900) % 100);
        body += TwoDigits(calendar.tm_mday, calendar.tm_mon + 1, year < 0 ? year + 100 : year);
    } else {
        body += zeros ? ",000000" : ",";
    }
    // Empty magnetic variation and its direction letter.
    body += ",,";

    // "*XX\r\n" is five characters plus the NUL, which fits in eight.
    char tail[8];
    (void)std::snprintf(tail, sizeof(tail), "*%02X\r\n", Checksum(body));
    return "$" + body + tail;
}

std::optional<RmcSentence::Fields> RmcSentence::Split(std::string_view text) {
    // When there is no NUL, find gives npos and the whole text is kept.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    if (!text.starts_with("$GPRMC")) {
        return std::nullopt;
    }
    Fields fields;
    size_t at = 0;
    // Eleven commas are required; everything after the eleventh, further commas included, becomes
    // the last field.
    for (size_t i = 0; i < kRest; ++i) {
        const size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        fields[i] = text.substr(at, comma - at);
        at = comma + 1;
    }
    fields[kRest] = text.substr(at);
    return fields;
}

std::optional<_tagAVFILEGPSInfo_S> RmcSentence::Parse(std::string_view line) {
    const size_t dollar = line.find('$');
    if (dollar == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t star = line.find('*', dollar);
    if (star == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = line.substr(dollar + 1, star - dollar - 1);
    // Rejects control characters and any byte outside printable ASCII, whether char is signed or
    // unsigned.
    if (std::any_of(body.begin(), body.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
        return std::nullopt;
    }
    const std::optional<unsigned> sum = HexValue(line.substr(star + 1));
    if (!sum || *sum != Checksum(body)) {
        return std::nullopt;
    }

    std::vector<std::string_view> fields;
    // The last piece runs from the last comma to the end of the body, so a sentence with N commas
    // yields N + 1 fields.
    for (size_t start = 0;;) {
        const size_t comma = body.find(',', start);
        fields.push_back(body.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // A receiver's sentence may end after the course; nine fields are enough.
    if (fields.size() < 9 || fields[kId] != "GPRMC" || fields[kStatus].size() != 1) {
        return std::nullopt;
    }
    const auto latitude = SignedDegrees(fields[kLatitude], fields[kNorthSouth], 'N', 'S');
    const auto longitude = SignedDegrees(fields[kLongitude], fields[kEastWest], 'E', 'W');
    const auto knots = OptionalNumber(fields[kSpeed]);
    const auto course = OptionalNumber(fields[kCourse]);
    if (!latitude || !longitude || !knots || !course) {
        return std::nullopt;
    }

    _tagAVFILEGPSInfo_S record{};
    // Any single-character status other than A counts as invalid.
    record.valid = fields[kStatus] == "A" ? 1 : 0;
    record.speedUnit = 1;
    // Knots times 185.2 gives hundredths of km/h, e.g. 10 knots gives 1852, that is 18.52 km/h.
    record.speed = Truncated16(*knots * kKmhHundredthsPerKnot);
    record.course = Truncated16(*course);
    record.latitude = *latitude;
    record.longitude = *longitude;
    return record;
}

}  // namespace tv
