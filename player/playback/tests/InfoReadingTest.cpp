// The information-reading variant against what the command-line tool reads from the same file.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "FacadeCard.h"
#include "player/models/AccelStore.h"
#include "player/models/TrackStore.h"
#include "player/playback/CAVFileFactory.h"
#include "player/playback/PlaybackLibrary.h"

namespace tv {
namespace {

// Runs the distribution's tarnctl with "gps --json" on the file and returns its top-level JSON
// array. A run that does not finish within 60 s, or that exits non-zero, records a test failure
// and returns an empty array, which the track-size assertion below then also fails.
QJsonArray TarnctlFrames(const QString& path) {
    QProcess tarnctl;
    tarnctl.start(QStringLiteral(TARNVIEW_DIST_DIR "/tarnctl"),
                  {QStringLiteral("gps"), QStringLiteral("--json"), path});
    if (!tarnctl.waitForFinished(60000) || tarnctl.exitCode() != 0) {
        ADD_FAILURE() << "tarnctl gps failed: " << tarnctl.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(tarnctl.readAllStandardOutput()).array();
}

TEST(InfoReadingTest, StoresHoldWhatTheFileCarries) {
    PlaybackLibrary library;
    FacadeCard card;
    CAVFileFactory factory;
    TrackStore track;
    AccelStore accel;
    QByteArray terminal;
    // PeriodFile carries path, channel and kind, here channel 1 and kind 0. The terminal
    // out-parameter receives 100 bytes from the file.
    ASSERT_TRUE(factory.ReadInfoFrames({PeriodFile{card.Gps1(), 1, 0}}, track, accel, &terminal));
    EXPECT_EQ(terminal.size(), 100);

    std::vector<TrackStore::Point> expectedTrack;
    std::vector<AccelStore::Sample> expectedAccel;
    for (const QJsonValue& value : TarnctlFrames(card.Gps1())) {
        const QJsonObject frame = value.toObject();
        const auto time = static_cast<quint64>(frame["time_us"].toInteger());
        const QJsonObject gps = frame["gps"].toObject();
        // Only frames with a non-empty gps object whose valid field is non-zero become expected
        // track points, matching what the track store keeps.
        if (!gps.isEmpty() && gps["valid"].toInt() != 0) {
            GpsBlock block;
            block.latitude = gps["latitude"].toDouble();
            block.longitude = gps["longitude"].toDouble();
            block.speed = static_cast<quint16>(gps["speed"].toInt());
            block.course = static_cast<quint16>(gps["course"].toInt());
            expectedTrack.push_back({time, block});
        }
        for (const QJsonValue& sample : frame["accel"].toArray()) {
            const QJsonArray xyzs = sample.toArray();
            // Each accel entry is [x, y, z, scale], rescaled to 1024 per unit of scale; for
            // example x = 512 with scale 2048 gives 512 * 1024 / 2048 = 256. Entries with a zero
            // scale are left out.
            const int scale = xyzs[3].toInt();
            if (scale > 0) {
                expectedAccel.push_back({time, xyzs[0].toInt() * 1024 / scale,
                                         xyzs[1].toInt() * 1024 / scale,
                                         xyzs[2].toInt() * 1024 / scale});
            }
        }
    }
    // The Gps1 file on the facade card holds seven valid fixes; an empty tarnctl result stops the
    // test here.
    ASSERT_EQ(expectedTrack.size(), 7u);
    // Reading information frames alone stamps each with the time of the video frame after it,
    // one frame later than reading everything does.
    constexpr quint64 kFrameUs = 1000000 / 25;

    const auto points = track.Points();
    ASSERT_EQ(points.size(), expectedTrack.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // With kFrameUs = 1000000 / 25 = 40000 µs, each stored time is the tool's time plus 40000.
        EXPECT_EQ(points[i].timeUs, expectedTrack[i].timeUs + kFrameUs);
        // Coordinates are compared to within 1e-7 degrees; speed and course must match exactly.
        EXPECT_NEAR(points[i].block.latitude, expectedTrack[i].block.latitude, 1e-7);
        EXPECT_NEAR(points[i].block.longitude, expectedTrack[i].block.longitude, 1e-7);
        EXPECT_EQ(points[i].block.speed, expectedTrack[i].block.speed);
        EXPECT_EQ(points[i].block.course, expectedTrack[i].block.course);
    }
    const auto samples = accel.Samples();
    ASSERT_EQ(samples.size(), expectedAccel.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(samples[i].timeUs, expectedAccel[i].timeUs + kFrameUs);
        EXPECT_EQ(samples[i].x, expectedAccel[i].x);
        EXPECT_EQ(samples[i].y, expectedAccel[i].y);
        EXPECT_EQ(samples[i].z, expectedAccel[i].z);
    }

    // A missing file makes ReadInfoFrames report failure, with the terminal argument left out.
    EXPECT_FALSE(factory.ReadInfoFrames({PeriodFile{card.Missing(), 0, 0}}, track, accel));
}

}  // namespace
}  // namespace tv
