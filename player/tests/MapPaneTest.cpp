// The map pane inside the running player: the texts of a position, the vehicle following a
// playing period with its track, the track's time window, the saved centre and the map-type
// choice. With TARNVIEW_SCREENSHOT_DIR set, the pane is photographed there.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>

#include "PlayerTestMain.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/map/CDlgMap.h"
#include "player/map/CDlgPaneMap.h"
#include "player/map/CGMap.h"
#include "player/window/CDlgPaneNav.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CPlayerDlg.h"

using tv::UiText;
using tv::test::PlayerFixture;

// The slots share one player started in initTestCase and rely on Qt Test running them in
// declaration order. The map is checked closed before its tab is first chosen, and later slots
// reuse the open map and whatever playback an earlier slot left behind. A failing slot can
// therefore change the starting state of the ones after it.
class MapPaneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tv::CPlayerApp> app_;
    // Raw pointers taken from app_ in initTestCase. cleanupTestCase uses main_ before app_ is
    // reset, so they are never used after the application is gone.
    tv::CPlayerDlg* main_ = nullptr;
    tv::CDlgMap* map_ = nullptr;

    // Counts relative to the positions already shown, so earlier positions do not satisfy the
    // wait. For example, with 10 shown and more = 3 it waits until 13, giving up after 30 s and
    // returning false.
    bool WaitForPositions(int more) {
        const int target = map_->PositionsShown() + more;
        return PlayerFixture::WaitFor([&] { return map_->PositionsShown() >= target; }, 30000);
    }
    // Looked up by object name below the map's host widget; null if no such combo box exists,
    // which the callers check.
    QComboBox* TypePicker() const {
        return map_->Host()->findChild<QComboBox*>(QStringLiteral("mapTypePicker"));
    }

  private slots:
    // Appends a [MAP] section with TRACKGPS=1 and TIMESHOW=0 to the INI that UseTestOutputFolder
    // has just written, which keeps its [CONFIG] PATH. This happens before Start so the player
    // reads the values when it starts. With TIMESHOW at 0, every play time counts as inside the
    // track window, so a track is drawn from the first position on.
    void initTestCase() {
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        QFile settings(PlayerFixture::ConfigHome() + QStringLiteral("tarnview/Tarnview.ini"));
        QVERIFY(settings.open(QIODevice::Append));
        settings.write("[MAP]\nTRACKGPS=1\nTIMESHOW=0\n");
        settings.close();
        app_ = PlayerFixture::Start();
        main_ = app_->MainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        QVERIFY(main_->MapPane() != nullptr);
        map_ = main_->MapPane()->Map();
    }
    void cleanupTestCase() {
        main_->closePlayback();
        app_.reset();
    }

    // Edge rows of eight sectors: 22 is still 0 and 23 is 1, while 337 is 7 and 338 wraps back to
    // 0. So the north sector spans 338 through 359 and 0 through 22.
    void theCourseFallsIntoItsSector_data() {
        QTest::addColumn<int>("course");
        QTest::addColumn<int>("sector");
        QTest::newRow("350 north") << 350 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("22 still north") << 22 << 0;
        QTest::newRow("23 northeast") << 23 << 1;
        QTest::newRow("90 east") << 90 << 2;
        QTest::newRow("337 northwest") << 337 << 7;
        QTest::newRow("338 north") << 338 << 0;
    }
    void theCourseFallsIntoItsSector() {
        QFETCH(int, course);
        QFETCH(int, sector);
        // The direction text follows the sector by id, e.g. sector 2 must give UiText(20603).
        QCOMPARE(tv::CGMap::DirectionSector(course), sector);
        QCOMPARE(tv::CGMap::DirectionText(sector), UiText(20601 + sector));
    }

    // The record speed is in hundredths and one decimal is shown: 12345 in km/h reads 123.4, and
    // the same value in mph reads 76.7 (123.45 / 1.609). Going the other way, 1000 in mph reads
    // 16.1 km/h. A record unit of 0 is handled like unit 2, and the largest 16-bit value, 65535,
    // still formats as 655.3.
    void theSpeedIsShownInTheChosenUnit_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("recordUnit");
        QTest::addColumn<int>("shownUnit");
        QTest::addColumn<QString>("text");
        QTest::newRow("km/h shown as km/h") << 12345 << 1 << 1 << "123.4 km/h";
        QTest::newRow("km/h shown as mph") << 12345 << 1 << 2 << "76.7 mp/h";
        QTest::newRow("mph shown as km/h") << 1000 << 2 << 1 << "16.1 km/h";
        QTest::newRow("mph shown as mph") << 1000 << 2 << 2 << "10.0 mp/h";
        QTest::newRow("unit 0 counts as mph") << 1000 << 0 << 2 << "10.0 mp/h";
        QTest::newRow("standing") << 0 << 1 << 1 << "0.0 km/h";
        QTest::newRow("largest record") << 65535 << 1 << 1 << "655.3 km/h";
    }
    void theSpeedIsShownInTheChosenUnit() {
        QFETCH(int, speed);
        QFETCH(int, recordUnit);
        QFETCH(int, shownUnit);
        QFETCH(QString, text);
        QCOMPARE(tv::CGMap::SpeedText(speed, recordUnit, shownUnit), text);
    }

    void theTipCarriesEveryLineAndTheStatusTexts() {
        std::array<unsigned char, 28> status{};
        status[0] = 1;
        status[1] = 1;
        status[2] = 0x02;
        // Bytes 0 and 1 each pick one of two texts (1 gives 20300 or 20302, 0 gives 20301 or
        // 20303), and byte 2 at 0x02 adds 20304 while 0x01 adds nothing. A length of 2 yields an
        // empty list, so a short buffer gives no status texts at all rather than partial ones.
        const QStringList texts = tv::CGMap::StatusTexts(status.data(), 28);
        QCOMPARE(texts, (QStringList{UiText(20300), UiText(20302), UiText(20304)}));
        status[0] = 0;
        status[1] = 0;
        status[2] = 0x01;
        QCOMPARE(tv::CGMap::StatusTexts(status.data(), 28),
                 (QStringList{UiText(20301), UiText(20303)}));
        QVERIFY(tv::CGMap::StatusTexts(status.data(), 2).isEmpty());

        tv::CGMap::TipLines lines;
        lines.playTime = QStringLiteral("2026-03-14 08:15:03");
        lines.speed = QStringLiteral("12.0 km/h(North)");
        lines.secondary = QStringLiteral("<driver>");
        lines.longitude = QStringLiteral("114.0000000");
        lines.latitude = QStringLiteral("22.5000000");
        lines.status = texts;
        // The tip is HTML: it opens with a bold span, and each line ends in <br/>. Longitude and
        // latitude share one line joined by ", ", and the status texts are joined by commas.
        // Exactly five label spans close with ":</span>", and the tip ends with an empty bold span
        // holding &nbsp;.
        const QString tip = tv::CGMap::Tip(lines);
        QVERIFY(tip.startsWith(QStringLiteral("<span class ='b'>")));
        QVERIFY(tip.contains(QStringLiteral("2026-03-14 08:15:03<br/>")));
        QVERIFY(tip.contains(QStringLiteral("12.0 km/h(North)<br/>")));
        // Texts from the recording are shown, never interpreted.
        QVERIFY(tip.contains(QStringLiteral("&lt;driver&gt;")));
        QVERIFY(tip.contains(QStringLiteral("114.0000000, 22.5000000<br/>")));
        QVERIFY(tip.contains(UiText(20300) + QLatin1Char(',') + UiText(20302) + QLatin1Char(',') +
                             UiText(20304)));
        QVERIFY(tip.endsWith(QStringLiteral("<br/><span class ='b'>&nbsp;")));
        QCOMPARE(tip.count(QStringLiteral(":</span>")), 5);
    }

    // Runs before any other slot touches tab 1. The map engine is not opened at start, only when
    // tab 1, which must hold the map pane labelled UiText(4001), is first shown. No vehicle exists
    // until a period plays.
    void theMapOpensAtTheSavedCentreWhenFirstShown() {
        QVERIFY(!map_->Map().IsOpen());
        main_->Navigation()->Tabs()->setCurrentIndex(1);
        QVERIFY(PlayerFixture::WaitFor([this] { return map_->Map().IsOpen(); }));
        QCOMPARE(main_->Navigation()->Tabs()->widget(1), main_->MapPane());
        QCOMPARE(main_->Navigation()->Tabs()->tabText(1), UiText(4001));
        // The load poll stops once the engine reports the first view.
        QVERIFY(PlayerFixture::WaitFor([this] { return !map_->LoadPolling(); }));
        QVERIFY(!map_->Map().HasVehicle());
    }

    void theVehicleFollowsThePlayingPeriodWithItsTrack() {
        main_->Navigation()->Tabs()->setCurrentIndex(1);
        // Reopens tab 1 in case it is not current; then it waits for all four channels and three
        // new positions before checking vehicle, track and tip.
        main_->openPeriod(PlayerFixture::FirstPeriodFiles(), false);
        QVERIFY(PlayerFixture::WaitFor([this] { return main_->Preview()->OpenChannels() == 4; }));
        QVERIFY(WaitForPositions(3));
        QVERIFY(map_->Map().HasVehicle());
        QVERIFY(map_->Map().HasTrack());
        QVERIFY(map_->LastSpeedText().endsWith(QStringLiteral(" km/h")));
        QVERIFY(map_->LastTip().contains(QStringLiteral("2026-03-14 08:15:")));

        // The last position is the next start's centre.
        tv::CSetting& setting = app_->Setting();
        const QString lon = setting.Read(tv::keys::kLongitude);
        const QString lat = setting.Read(tv::keys::kLatitude);
        // Differing from the key's fallback shows that a played position was written as the saved
        // centre.
        QVERIFY(lon != QLatin1String(tv::keys::kLongitude.fallback));
        // The saved longitude keeps seven decimals, e.g. "114.0000000" has "0000000" after the
        // point.
        QCOMPARE(lon.section(QLatin1Char('.'), 1).size(), 7);
        QVERIFY(map_->LastTip().contains(lon + QStringLiteral(", ") + lat));

        const QString folder = qEnvironmentVariable("TARNVIEW_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            // Close enough to see the track behind the vehicle.
            map_->Map().SetCenter(lon, lat, 17);
            // A few more positions for the track; the picture is taken whatever came.
            WaitForPositions(4);
            QDir().mkpath(folder);
            QVERIFY(PlayerFixture::Grab(main_->winId())
                        .save(folder + QStringLiteral("/map-pane-following-vehicle.png")));
        }
    }

    // Turns the track window on with a range an hour long, far after the recording. The next
    // position must drop the track while the vehicle is still drawn and the saved centre still
    // moves. Turning the window off and reopening must then build a new track.
    void aPlayTimeBeforeTheTrackWindowRemovesTheTrackButTheVehicleMoves() {
        tv::CSetting& setting = app_->Setting();
        // A fresh playback: the recordings are short.
        main_->openPeriod(PlayerFixture::FirstPeriodFiles(), false);
        QVERIFY(PlayerFixture::WaitFor([this] { return main_->Preview()->OpenChannels() == 4; }));
        QVERIFY(WaitForPositions(1));
        QVERIFY(map_->Map().HasTrack());
        // A window far after the recording.
        const qint64 later = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        // The window bounds are whole seconds since the epoch, passed as int.
        setting.SaveTrackTimeBegin(static_cast<int>(later));
        setting.SaveTrackTimeEnd(static_cast<int>(later + 3600));
        setting.SaveTimeShow(1);
        // Read after the window is set, so the comparison below only proves a position outside the
        // window still updated the centre.
        const QString centre = setting.Read(tv::keys::kLongitude);
        QVERIFY(WaitForPositions(1));
        QVERIFY(!map_->Map().HasTrack());
        QVERIFY(map_->Map().HasVehicle());
        QVERIFY(setting.Read(tv::keys::kLongitude) != centre);

        // Back inside the window: a new track.
        setting.SaveTimeShow(0);
        main_->openPeriod(PlayerFixture::FirstPeriodFiles(), false);
        QVERIFY(WaitForPositions(1));
        QVERIFY(map_->Map().HasTrack());
    }

    // The window 100 to 200 includes both ends, so 100 and 200 are inside while 99 and 201 are
    // not. With timeShow 0 any time, even 5, counts as inside.
    void theTrackWindowIsInclusive_data() {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("timeShow");
        QTest::addColumn<bool>("inside");
        QTest::newRow("off: before") << qint64{5} << 0 << true;
        QTest::newRow("before") << qint64{99} << 1 << false;
        QTest::newRow("first second") << qint64{100} << 1 << true;
        QTest::newRow("last second") << qint64{200} << 1 << true;
        QTest::newRow("after") << qint64{201} << 1 << false;
    }
    void theTrackWindowIsInclusive() {
        QFETCH(qint64, time);
        QFETCH(int, timeShow);
        QFETCH(bool, inside);
        QCOMPARE(tv::CDlgMap::InTrackWindow(time, timeShow, 100, 200), inside);
    }

    void anInvalidPositionChangesNothing() {
        tv::CSetting& setting = app_->Setting();
        // Closing playback first stops real positions, which would otherwise change the count and
        // centre while the invalid block is checked.
        main_->closePlayback();
        QVERIFY(PlayerFixture::WaitFor([this] { return main_->Preview()->OpenChannels() == 0; }));
        QVERIFY(!map_->Map().HasTrack());
        const int shown = map_->PositionsShown();
        const QString centre = setting.Read(tv::keys::kLongitude);
        tv::GpsBlock block;
        block.valid = 0;
        block.longitude = 1;
        block.latitude = 1;
        // A block with valid 0 must be ignored even though its coordinates are set.
        map_->showPosition(block, {});
        QCOMPARE(map_->PositionsShown(), shown);
        QCOMPARE(setting.Read(tv::keys::kLongitude), centre);
    }

    void choosingTheCurrentMapTypeDoesNotRestart() {
        tv::CSetting& setting = app_->Setting();
        QComboBox* picker = TypePicker();
        QVERIFY(picker != nullptr);
        QSignalSpy restart(map_, &tv::CDlgMap::restartRequested);
        const int current = picker->findData(setting.MapType());
        QVERIFY(current >= 0);
        // Emitting activated mimics a user choice; the 100 ms wait lets any report queued on the
        // event loop arrive before restart is counted as zero.
        emit picker->activated(current);
        QTest::qWait(100);
        QCOMPARE(restart.count(), 0);
        QVERIFY(!setting.MapRestart());
        QVERIFY(main_->isVisible());
    }

    // Sets the map options to (0, 1, 0) both before and after, so the INI reads below show that
    // choosing type 3 wrote TYPE=3 while TRACKGPS and FIXGPS kept 1 and 0. MapRestart is cleared
    // at the end, so later runs do not start with a pending restart.
    void anotherMapTypeIsSavedAndAsksForARestart() {
        // A map dialog of its own: the player's window must stay open for the other tests.
        tv::CSetting& setting = app_->Setting();
        setting.SaveMapOptions(0, 1, 0);
        // Has no parent and lives on the stack, so it is destroyed when the slot ends and the
        // player's own pane is untouched.
        tv::CDlgMap map(setting, nullptr);
        map.resize(400, 300);
        map.show();
        QVERIFY(map.Map().IsOpen());
        QComboBox* picker = map.Host()->findChild<QComboBox*>(QStringLiteral("mapTypePicker"));
        QVERIFY(picker != nullptr);
        QSignalSpy restart(&map, &tv::CDlgMap::restartRequested);
        // Type 3 must be one of the picker's entries; findData returns -1 otherwise.
        const int other = picker->findData(3);
        QVERIFY(other >= 0);
        emit picker->activated(other);
        // The engine reports the choice from the event loop.
        QTRY_COMPARE(restart.count(), 1);
        QVERIFY(setting.MapRestart());
        QCOMPARE(setting.ReadInt("MAP", "TYPE", -1), 3);
        QCOMPARE(setting.ReadInt("MAP", "TRACKGPS", -1), 1);
        QCOMPARE(setting.ReadInt("MAP", "FIXGPS", -1), 0);
        setting.SetMapRestart(false);
        setting.SaveMapOptions(0, 1, 0);
    }
};

TARNVIEW_PLAYER_TEST_MAIN(MapPaneTest)
#include "MapPaneTest.moc"
