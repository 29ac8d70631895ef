/*
 * Checks NmeaReader against handwritten sentences: field conversion for both hemispheres, each way
 * a line can fail to be a fix, and reading a file with junk lines and no final newline.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "NmeaReader.h"

namespace {

TEST(NmeaReader, ReadsRmcFixes) {
    NmeaReader::Fix fix;
    ASSERT_TRUE(NmeaReader::ParseRmc(
        "$GPRMC,083015.00,A,2233.2003,N,11356.0568,E,12.5,87.3,131226,,,A*54\r\n", fix));
    // hhmmss.ss becomes seconds of the day: 08:30:15 gives 30615.
    EXPECT_EQ(fix.secondsOfDay, 8 * 3600 + 30 * 60 + 15);
    // ddmm.mmmm: 2233.2003 is 22 degrees plus 33.2003 minutes, about 22.55334.
    EXPECT_NEAR(fix.lat, 22 + 33.2003 / 60, 1e-9);
    EXPECT_NEAR(fix.lon, 113 + 56.0568 / 60, 1e-9);
    // Speed is read in knots and multiplied by 1.852.
    EXPECT_NEAR(fix.speedKmh, 12.5 * 1.852, 1e-9);
    EXPECT_NEAR(fix.course, 87.3, 1e-9);

    ASSERT_TRUE(
        NmeaReader::ParseRmc("$GNRMC,083016,A,3354.0000,S,15112.0000,W,0.0,,131226,,,A*41", fix));
    EXPECT_NEAR(fix.lat, -33.9, 1e-9);
    EXPECT_NEAR(fix.lon, -151.2, 1e-9);
    EXPECT_EQ(fix.course, 0.0);
}

TEST(NmeaReader, SkipsWhatIsNotAUsableFix) {
    // Each line fails for the one reason noted beside it.
    const char* const kBad[] = {
        "$GPRMC,083015.00,A,2233.2003,N,11356.0568,E,12.5,87.3,131226,,,A*55",  // checksum
        "$GPRMC,083015.00,V,2233.2003,N,11356.0568,E,12.5,87.3,131226,,,A",     // void
        "$GPRMC,083015.00,A,2299.0000,N,11356.0568,E,12.5,87.3,131226,,,A",     // 99 minutes
        "$GPRMC,083015.00,A,9100.0000,N,11356.0568,E,12.5,87.3,131226,,,A",     // 91 degrees
        "$GPRMC,083015.00,A,2233.2003,X,11356.0568,E,12.5,87.3,131226,,,A",     // hemisphere
        "$GPRMC,083015.00,A,,N,11356.0568,E",                                   // short
        "$GPGGA,083015.00,2233.2003,N,11356.0568,E,1,08,0.9,10.0,M,,M,,",       // not RMC
        "$GPRMC,083015.00,A,2233.2003,N,11356.0568,E,12.5,87.3,131226,,,A*5",   // cut checksum
        "$RMC",
        "",
    };
    for (const char* line : kBad) {
        NmeaReader::Fix fix;
        EXPECT_FALSE(NmeaReader::ParseRmc(line, fix)) << line;
    }
    // 5007 characters, far above kMaxLine.
    const std::string huge = "$GPRMC," + std::string(5000, '1');
    NmeaReader::Fix fix;
    EXPECT_FALSE(NmeaReader::ParseRmc(huge, fix));
}

TEST(NmeaReader, ReadsAFileAndSkipsGarbageLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("track.nmea"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("$GPRMC,083015.00,A,2233.2003,N,11356.0568,E,12.5,87.3,131226,,,A*54\r\n");
    // A 3000-byte line and a binary line sit between the two fixes and must be skipped without
    // ending the read.
    file.write(QByteArray(3000, 'x') + "\n");
    file.write("\x01\x02 binary \xff\n");
    file.write("$GNRMC,083016,A,3354.0000,S,15112.0000,W,0.0,,131226,,,A*41");  // no newline
    file.close();
    std::vector<NmeaReader::Fix> fixes;
    ASSERT_TRUE(NmeaReader::ReadFile(path, fixes));
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[1].secondsOfDay, 8 * 3600 + 30 * 60 + 16);
    // A missing file fails the read.
    EXPECT_FALSE(NmeaReader::ReadFile(dir.filePath(QStringLiteral("missing.nmea")), fixes));
}

}  // namespace
