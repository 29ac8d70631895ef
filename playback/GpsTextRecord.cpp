/*
 * Turns one recorded info-frame payload into a fixed-size text record: a GPS fix becomes a $GPRMC
 * sentence, and accelerometer samples fill the record's slots. Build reads the flag word at the
 * payload's start. When flagged and complete, it takes the GPS block at byte 4, then looks for the
 * samples right after that block, or at byte 4 when no GPS block is flagged. Sentence depends only
 * on its arguments: it formats the fix and a UTC time in seconds and appends the NMEA checksum.
 * Everything lands in a zero-filled Layout copied whole into the output, so absent parts stay
 * zero.
 */
#include "playback/GpsTextRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tv {

namespace {

constexpr double kKnotsPerMph = 0.868976241900648;
constexpr double kKnotsPerKmh = 0.539956803455723;
constexpr int32_t kSpeedUnitMph = 2;
// The GPS block starts 4 bytes into the payload, and kGpsEnd, where it stops, is also where
// accelerometer samples begin when the block is flagged.
constexpr size_t kGpsOffset = 4;
constexpr size_t kGpsEnd = kGpsOffset + sizeof(_tagAVFILEGPSInfo_S);
// x, y, z and scale lead each sample; the rest of it is not read.
constexpr size_t kSampleUsed = 8;

// "%.*f" as the C locale prints it: the player's locale may use a decimal comma.
void AppendFixed(std::string& text, double value, int decimals) {
    // 400 bytes hold any finite double in fixed notation with the 1 or 9 decimals used here; if
    // to_chars still fails, nothing is appended.
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, decimals);
    if (error == std::errc()) {
        text.append(digits, end);
    }
}

void AppendTwoDigits(std::string& text, int value) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof(digits), "%02d", value);
    if (n > 0) {
        text.append(digits, static_cast<size_t>(n));
    }
}

// Degrees as NMEA writes them, ddmm.mmmmmmmmm (dddmm.mmmmmmmmm for longitudes: degreeDigits
// wide, zeros in front), with the hemisphere letter after the comma.
void AppendCoordinate(std::string& text, double degrees, int degreeDigits, char positive,
                      char negative) {
    const double whole = std::trunc(degrees);
    // Example: 51.5 gives whole 51 and 0.5 * 60 + 5100 = 5130.0, printed as 5130.000000000 (51
    // degrees 30 minutes); -33.5 gives -3330, printed as 3330.000000000 with 'S'.
    const double value = (degrees - whole) * 60.0 + whole * 100.0;
    text += ',';
    std::string number;
    // Only the magnitude is printed; the sign becomes the hemisphere letter.
    AppendFixed(number, value >= 0 ? value : -value, 9);
    const size_t point = number.find('.');
    const size_t wanted = static_cast<size_t>(degreeDigits) + 2;
    // Example: longitude 7.25 gives 715.000000000, whose point sits at 3 against the wanted 5, so
    // two zeros make it 00715.000000000.
    if (point != std::string::npos && point < wanted) {
        number.insert(0, wanted - point, '0');
    }
    text += number;
    text += ',';
    text += value >= 0 ? positive : negative;
}

}  // namespace

std::string GpsTextRecord::Sentence(const _tagAVFILEGPSInfo_S& gps, int64_t seconds) {
    // A time that cannot be broken down leaves every calendar field 0.
    int hour = 0;
    int minute = 0;
    int second = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    std::tm calendar{};
    const auto time = static_cast<std::time_t>(seconds);
    if (gmtime_r(&time, &calendar) != nullptr) {
        hour = calendar.tm_hour;
        minute = calendar.tm_min;
        second = calendar.tm_sec;
        day = calendar.tm_mday;
        month = calendar.tm_mon + 1;
        // The year is kept to two digits, as RMC's ddmmyy date field takes it.
        year = static_cast<int>((int64_t{calendar.tm_year} + 1900) % 100);
    }
    std::string text = "$GPRMC,";
    AppendTwoDigits(text, hour);
    AppendTwoDigits(text, minute);
    AppendTwoDigits(text, second);
    text += gps.valid != 0 ? ",A" : ",V";
    AppendCoordinate(text, gps.latitude, 2, 'N', 'S');
    AppendCoordinate(text, gps.longitude, 3, 'E', 'W');
    // Any unit other than mph is taken as km/h, and speed as hundredths of that unit: 5000 in km/h
    // is 50 km/h, written as 27.0 knots.
    const double factor = gps.speedUnit == kSpeedUnitMph ? kKnotsPerMph : kKnotsPerKmh;
    text += ',';
    AppendFixed(text, gps.speed / 100.0 * factor, 1);
    text += ',';
    text += std::to_string(gps.course);
    text += ',';
    AppendTwoDigits(text, day);
    AppendTwoDigits(text, month);
    AppendTwoDigits(text, year);
    text += ",,*";
    uint8_t sum = 0;
    // The checksum XORs every character between the leading '$' and the closing '*', neither
    // included.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        sum ^= static_cast<uint8_t>(text[i]);
    }
    char tail[8];
    (void)std::snprintf(tail, sizeof(tail), "%02X\r\n", sum);
    text += tail;
    return text;
}

void GpsTextRecord::Build(const uint8_t* payload, size_t length, uint64_t time, Bytes& out) {
    Layout record{};
    uint16_t flags = 0;
    // A null or too short payload reads as no flags with length 0, so neither block is read and
    // the record keeps only its end marker.
    if (payload != nullptr && length >= sizeof(flags)) {
        std::memcpy(&flags, payload, sizeof(flags));
    } else {
        length = 0;
    }

    size_t sensors = kGpsOffset;
    if ((flags & INFOFRAME_HAS_GPS) != 0) {
        // The samples follow the GPS block whenever it is flagged, even when the payload is too
        // short to hold the block itself.
        sensors = kGpsEnd;
        if (length >= kGpsEnd) {
            _tagAVFILEGPSInfo_S gps{};
            std::memcpy(&gps, payload + kGpsOffset, sizeof(gps));
            if (gps.valid != 0) {
                // The record time is taken in microseconds; the sentence gets whole seconds.
                const std::string sentence = Sentence(gps, static_cast<int64_t>(time / 1000000));
                // Only absurd coordinates make it longer; such a sentence is left out whole.
                if (sentence.size() <= sizeof(record.sentence)) {
                    std::memcpy(record.sentence, sentence.data(), sentence.size());
                }
            }
        }
    }

    if ((flags & INFOFRAME_HAS_ACCEL) != 0) {
        for (size_t k = 0; k < kSlotCount; ++k) {
            const size_t at = sensors + k * sizeof(AccelSample);
            // Sampling stops at the first sample whose used 8 bytes would pass the payload's end.
            if (at + kSampleUsed > length) {
                break;
            }
            AccelSample sample{};
            std::memcpy(&sample, payload + at, kSampleUsed);
            const auto scale = static_cast<int16_t>(sample.scale);
            // A sample with no positive scale leaves its slot all zero.
            if (scale <= 0) {
                continue;
            }
            Slot& slot = record.slots[k];
            slot.scale = scale;
            slot.x = sample.x;
            slot.y = sample.y;
            slot.z = sample.z;
        }
    }

    std::memcpy(record.textEnd, "text end", sizeof(record.textEnd));
    // out must hold at least sizeof(Layout) bytes.
    std::memcpy(out.data(), &record, sizeof(record));
}

}  // namespace tv
