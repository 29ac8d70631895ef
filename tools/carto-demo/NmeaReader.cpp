/*
 * Turns a text file of NMEA sentences into position fixes. ReadFile reads it line by line and
 * keeps each line ParseRmc accepts; ParseRmc trims the line, checks its checksum, splits it into
 * fields and converts time, latitude, longitude, speed and course, with Number and Degrees doing
 * the numeric checks. Other sentences and malformed lines are skipped.
 */
#include "NmeaReader.h"

#include <QFile>
#include <charconv>
#include <cmath>

namespace {

// The XOR of every character between '$' and '*' must equal the two hex digits that follow '*'.
bool ChecksumOk(std::string_view line) {
    const size_t star = line.find('*');
    if (star == std::string_view::npos) {
        return true;  // sentences without a checksum are accepted
    }
    if (star + 3 > line.size()) {
        return false;
    }
    unsigned expected = 0;
    const auto hex = line.substr(star + 1, 2);
    if (std::from_chars(hex.data(), hex.data() + 2, expected, 16).ec != std::errc{}) {
        return false;
    }
    unsigned sum = 0;
    for (char c : line.substr(1, star - 1)) {
        sum ^= static_cast<unsigned char>(c);
    }
    return sum == expected;
}

// The whole text must parse as a finite number; trailing characters, empty text, infinity and NaN
// are refused.
bool Number(std::string_view text, double& value) {
    if (text.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

// "ddmm.mmmm" or "dddmm.mmmm" with its hemisphere letter.
bool Degrees(std::string_view text, std::string_view hemisphere, double limit, double& out) {
    double raw = 0;
    if (!Number(text, raw) || raw < 0 || hemisphere.size() != 1) {
        return false;
    }
    // For example "4807.038" with N gives 48 + 7.038 / 60 = 48.1173; minutes of 60 or more are
    // refused.
    const double degrees = std::floor(raw / 100.0);
    const double minutes = raw - degrees * 100.0;
    if (minutes >= 60.0) {
        return false;
    }
    out = degrees + minutes / 60.0;
    const char h = hemisphere[0];
    if (h == 'S' || h == 'W') {
        out = -out;
    } else if (h != 'N' && h != 'E') {
        return false;
    }
    return std::fabs(out) <= limit;
}

}  // namespace

bool NmeaReader::ParseRmc(std::string_view line, Fix& fix) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    // Characters 1 and 2 may be any talker; characters 3 to 5 must read RMC.
    if (line.size() < 7 || line.size() > kMaxLine || line[0] != '$' || line.substr(3, 3) != "RMC" ||
        !ChecksumOk(line)) {
        return false;
    }
    line = line.substr(0, line.find('*'));
    std::vector<std::string_view> f;
    size_t start = 0;
    // start may equal the size, so a trailing comma still yields an empty last field; at most 20
    // fields are kept.
    while (start <= line.size() && f.size() < 20) {
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        f.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    // $xxRMC,time,status,lat,N,lon,E,speed,course,...
    if (f.size() < 9 || f[2] != "A") {
        return false;
    }
    Fix out;
    double time = 0;
    if (!Number(f[1], time) || !Degrees(f[3], f[4], 90.0, out.lat) ||
        !Degrees(f[5], f[6], 180.0, out.lon)) {
        return false;
    }
    const int64_t hhmmss = static_cast<int64_t>(time);
    // Time 123519.00 gives 12 × 3600 + 35 × 60 + 19 = 45319; fractions of a second are dropped.
    out.secondsOfDay = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
    double knots = 0;
    // 10 knots give 18.52 km/h; an empty or negative speed gives 0.
    out.speedKmh = Number(f[7], knots) && knots >= 0 ? knots * 1.852 : 0.0;
    double course = 0;
    // A course of 370 becomes 10, and a missing course 0.
    out.course = Number(f[8], course) ? std::fmod(std::fabs(course), 360.0) : 0.0;
    fix = out;
    return true;
}

bool NmeaReader::ReadFile(const QString& path, std::vector<Fix>& fixes) {
    QFile file(path);
    // A file that cannot be opened or is too large returns false with fixes untouched.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        return false;
    }
    fixes.clear();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(kMaxLine + 2);
        Fix fix;
        if (ParseRmc(std::string_view(line.constData(), static_cast<size_t>(line.size())), fix)) {
            fixes.push_back(fix);
        }
    }
    // True even when no line gave a fix; the caller then sees an empty list.
    return true;
}
