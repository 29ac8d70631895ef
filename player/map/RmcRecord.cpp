/*
 * Turns the NMEA RMC sentence at the start of a GPS text record into the recorder's GPS record.
 * Parse cuts the sentence out of the fixed 256-byte area, then checks its prefix and XOR checksum.
 * It splits the fields and hands each coordinate to Degrees, which turns degrees and minutes into
 * signed decimal degrees. Speed goes from knots to hundredths of km/h, and course is kept as whole
 * degrees.
 */
#include "RmcRecord.h"

#include <QByteArray>
#include <QList>
#include <cmath>

namespace tv {

namespace {

// Knots in one km/h, so dividing a speed in knots by it gives km/h.
constexpr double kKnotsPerKmh = 0.539956803455723;

// "ddmm.mmmm" (or "dddmm.mmmm") and its hemisphere to signed decimal degrees.
std::optional<double> Degrees(const QByteArray& value, const QByteArray& hemisphere, char positive,
                              char negative, double limit) {
    bool ok = false;
    const double raw = value.toDouble(&ok);
    if (!ok || !std::isfinite(raw) || raw < 0 || hemisphere.size() != 1) {
        return std::nullopt;
    }
    // The part above the hundreds is whole degrees and the rest is minutes: 4807.038 gives 48 +
    // 7.038 / 60 ≈ 48.1173. A result past the limit (90 or 180) is refused.
    const double whole = std::floor(raw / 100);
    const double degrees = whole + (raw - whole * 100) / 60;
    if (degrees > limit) {
        return std::nullopt;
    }
    if (hemisphere[0] == positive) {
        return degrees;
    }
    if (hemisphere[0] == negative) {
        return -degrees;
    }
    return std::nullopt;
}

}  // namespace

std::optional<_tagAVFILEGPSInfo_S> RmcRecord::Parse(const char* data, int length) {
    // A record shorter than the full 256 bytes is refused even when its sentence is shorter,
    // because the scan below may read up to byte 256.
    if (data == nullptr || length < kSentenceSize) {
        return std::nullopt;
    }
    // The sentence ends at its CR LF or at the first zero byte, never past its 256 bytes.
    int end = 0;
    while (end < kSentenceSize && data[end] != '\0' && data[end] != '\r' && data[end] != '\n') {
        ++end;
    }
    const QByteArray sentence(data, end);
    if (!sentence.startsWith("$GPRMC,")) {
        return std::nullopt;
    }
    const qsizetype star = sentence.indexOf('*');
    // The '*' must be followed by exactly two characters that end the sentence.
    if (star < 0 || star + 3 != sentence.size()) {
        return std::nullopt;
    }
    unsigned char sum = 0;
    // XOR of every byte between '$' and '*', neither of them included.
    for (qsizetype i = 1; i < star; ++i) {
        sum ^= static_cast<unsigned char>(sentence[i]);
    }
    bool ok = false;
    const uint written = sentence.mid(star + 1, 2).toUInt(&ok, 16);
    if (!ok || written != sum) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = sentence.left(star).split(',');
    // $GPRMC, time, status, lat, N/S, lon, E/W, knots, course, date, variation, direction
    if (fields.size() < 10 || fields[2] != "A") {
        return std::nullopt;
    }
    const auto lat = Degrees(fields[3], fields[4], 'N', 'S', 90);
    const auto lon = Degrees(fields[5], fields[6], 'E', 'W', 180);
    if (!lat || !lon) {
        return std::nullopt;
    }
    _tagAVFILEGPSInfo_S record{};
    record.valid = 1;
    record.speedUnit = 1;
    record.latitude = *lat;
    record.longitude = *lon;
    // An empty speed counts as 0, and ok is still true from the checksum parse. A speed that fails
    // to parse leaves the zeroed speed. For example, 10 knots ≈ 18.52 km/h gives 1852, and
    // anything above 655.35 km/h clamps to 65535.
    const double knots = fields[7].isEmpty() ? 0 : fields[7].toDouble(&ok);
    if (ok && std::isfinite(knots) && knots >= 0) {
        const double hundredths = std::round(knots / kKnotsPerKmh * 100);
        record.speed = static_cast<uint16_t>(std::min(hundredths, 65535.0));
    }
    const double course = fields[8].isEmpty() ? 0 : fields[8].toDouble(&ok);
    // Course is truncated, not rounded. An unparsable or out-of-range course stays 0.
    if (ok && std::isfinite(course) && course >= 0 && course < 65536) {
        record.course = static_cast<uint16_t>(course);
    }
    return record;
}

}  // namespace tv
