// The MAP functions as the program calls them, on real windows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWheelEvent>
#include <thread>

#include "MapTestUtil.h"
#include "TileFixture.h"
#include "map.h"

namespace tv::carto::test {
namespace {

// The test position, given again as the default wide texts of Open.
constexpr double kLon = 113.9342806;
constexpr double kLat = 22.5533389;

// The map widget is found by its object name among the host's children; null once the map is gone.
QWidget* MapOf(QWidget* host) {
    return host->findChild<QWidget*>(QStringLiteral("cartoMap"));
}

class MapApi : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Any cache written under XDG_CACHE_HOME stays in this test's temporary directory, so no
        // earlier run can supply tiles.
        qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
        mbtiles_ = dir_.filePath(QStringLiteral("fixture.mbtiles"));
        // Zoom-12 fixture tiles around the test position, with the description "Fixture tiles"
        // that the attribution check reads back.
        ASSERT_TRUE(TileFixture::WriteMbtiles(mbtiles_, TileFixture::Around(kLon, kLat, 12, 2),
                                              QStringLiteral("Fixture tiles")));
        ASSERT_EQ(MAP_Initialize(), 0);
        host_ = MakeHost();
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    // Order matters: the map is freed while its host still exists, then the host goes, then the
    // library is shut down, which must report 0.
    void TearDown() override {
        if (map_ != nullptr) {
            MAP_FreeMap(map_);
        }
        host_.reset();
        EXPECT_EQ(MAP_UnInitialize(), 0);
    }

    int32_t Open(const QString& source, const wchar_t* lon = L"113.9342806",
                 const wchar_t* lat = L"22.5533389") {
        const std::wstring text = Wide(source);
        // The handle lands in map_, so TearDown frees whatever a test leaves open.
        return MAP_InitMap(0, host_->winId(), 0, lon, lat, 0, text.c_str(), 1, L"0,3", &map_);
    }

    QTemporaryDir dir_;
    QString mbtiles_;
    std::unique_ptr<QWidget> host_;
    MAP_HANDLE map_ = nullptr;
};

TEST_F(MapApi, InitMapFillsTheHostCentredOnThePosition) {
    ASSERT_EQ(Open(mbtiles_), 0);
    ASSERT_NE(map_, nullptr);
    QWidget* map = MapOf(host_.get());
    ASSERT_NE(map, nullptr);
    // The map widget must cover the host's whole client rectangle.
    EXPECT_EQ(map->geometry(), host_->rect());
    EXPECT_NEAR(map->property("centerLon").toDouble(), kLon, 1e-7);
    EXPECT_NEAR(map->property("centerLat").toDouble(), kLat, 1e-7);

    // The host grows; the map follows on MAP_MoveWnd.
    host_->resize(800, 500);
    ASSERT_EQ(MAP_MoveWnd(map_), 0);
    EXPECT_EQ(map->geometry(), QRect(0, 0, 800, 500));
}

TEST_F(MapApi, InitMapRefusesWhatItCannotUse) {
    // Preset to a non-null value so the check below shows that a refused call writes null through
    // the output.
    MAP_HANDLE map = reinterpret_cast<MAP_HANDLE>(0x1234);
    EXPECT_EQ(
        MAP_InitMap(0, host_->winId(), 0, L"113.9", L"22.5", 0, L"default", 1, L"0,3", nullptr), 1);
    // No window of ours has this id.
    EXPECT_EQ(MAP_InitMap(0, 0x7fffff0, 0, L"113.9", L"22.5", 0, L"default", 1, L"0,3", &map), 1);
    EXPECT_EQ(map, nullptr);
    // Empty, non-numeric, NaN, beyond 180 and beyond double range longitudes are all refused.
    for (const wchar_t* bad : {L"", L"abc", L"nan", L"181", L"1e400"}) {
        EXPECT_EQ(MAP_InitMap(0, host_->winId(), 0, bad, L"22.5", 0, L"default", 1, L"0,3", &map),
                  1);
    }
    EXPECT_EQ(MAP_InitMap(0, host_->winId(), 0, L"113.9", nullptr, 0, L"default", 1, L"0,3", &map),
              1);
    // After all these refusals, no map widget was left in the host.
    EXPECT_EQ(MapOf(host_.get()), nullptr);
}

TEST_F(MapApi, LoadCompletesOnceTheFirstTilesArrive) {
    ASSERT_EQ(Open(mbtiles_), 0);
    // Tiles come from the source's own thread, never within the call.
    EXPECT_EQ(MAP_IsLoadComplete(map_), 1);
    EXPECT_TRUE(WaitUntil([&] { return MAP_IsLoadComplete(map_) == 0; }));
    // The attribution is the description given to WriteMbtiles in SetUp.
    EXPECT_EQ(MapOf(host_.get())->property("attribution").toString(),
              QStringLiteral("Fixture tiles"));
}

TEST_F(MapApi, LoadCompletesWithoutAnyTiles) {
    // A source that does not exist, a broken MBTiles file and the built-in source offline all
    // leave the background, and the map counts as loaded.
    QFile broken(dir_.filePath(QStringLiteral("broken.mbtiles")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a database");
    broken.close();
    for (const QString& source : {dir_.filePath(QStringLiteral("nothing-here")), broken.fileName(),
                                  QStringLiteral("default")}) {
        ASSERT_EQ(Open(source), 0) << source.toStdString();
        EXPECT_TRUE(WaitUntil([&] { return MAP_IsLoadComplete(map_) == 0; }))
            << source.toStdString();
        // Each map is freed before the next Open, and map_ is cleared so TearDown does not free it
        // again.
        ASSERT_EQ(MAP_FreeMap(map_), 0);
        map_ = nullptr;
    }
}

TEST_F(MapApi, SetCenterMovesTheMap) {
    ASSERT_EQ(Open(mbtiles_), 0);
    QWidget* map = MapOf(host_.get());
    ASSERT_EQ(MAP_SetCenter(map_, L"114.0578000", L"22.5431000", 0, 0), 0);
    EXPECT_NEAR(map->property("centerLon").toDouble(), 114.0578, 1e-7);
    EXPECT_NEAR(map->property("centerLat").toDouble(), 22.5431, 1e-7);
    // Zoom 0 in MAP_SetCenter keeps the current zoom: after 11 is set, a call with 0 leaves 11,
    // and the zoom Open chose was not 0 either.
    const int zoom = map->property("zoom").toInt();
    ASSERT_EQ(MAP_SetCenter(map_, L"114.0", L"22.5", 11, 0), 0);
    EXPECT_EQ(map->property("zoom").toInt(), 11);
    ASSERT_EQ(MAP_SetCenter(map_, L"114.0", L"22.5", 0, 0), 0);
    EXPECT_EQ(map->property("zoom").toInt(), 11);
    EXPECT_NE(zoom, 0);

    EXPECT_EQ(MAP_SetCenter(map_, L"east", L"22.5", 0, 0), 1);
    EXPECT_EQ(MAP_SetCenter(map_, L"114.0", L"95", 0, 0), 1);
    // The refused calls left the centre where the last accepted call put it.
    EXPECT_NEAR(map->property("centerLon").toDouble(), 114.0, 1e-7);
    // An address never handed out as a handle is refused just like null.
    EXPECT_EQ(MAP_SetCenter(reinterpret_cast<MAP_HANDLE>(0x10), L"114.0", L"22.5", 0, 0), 1);
    EXPECT_EQ(MAP_SetCenter(nullptr, L"114.0", L"22.5", 0, 0), 1);
}

TEST_F(MapApi, UserPansAndZooms) {
    ASSERT_EQ(Open(mbtiles_), 0);
    ASSERT_EQ(MAP_SetCenter(map_, L"113.9342806", L"22.5533389", 12, 0), 0);
    QWidget* map = MapOf(host_.get());
    auto zoom = [&] { return map->property("zoom").toInt(); };
    auto lon = [&] { return map->property("centerLon").toDouble(); };
    auto lat = [&] { return map->property("centerLat").toDouble(); };

    // Dragging 100 pixels to the right and 50 down shows what lay west and north.
    const double degreesPerPixel = 360.0 / (256.0 * 4096.0);
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(map, QPoint(350, 225));
    QTest::mouseMove(map, QPoint(400, 250));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(400, 250));
    // The tight tolerance requires the centre to move by exactly the 100 pixels between press and
    // release, summed over both moves.
    EXPECT_NEAR(lon(), kLon - 100 * degreesPerPixel, 1e-9);
    // Latitude is not linear in y, so only the direction is checked: dragging down shows the
    // north, raising the centre latitude.
    EXPECT_GT(lat(), kLat);

    // Buttons, double click and wheel.
    auto* in = host_->findChild<QWidget*>(QStringLiteral("zoomIn"));
    auto* out = host_->findChild<QWidget*>(QStringLiteral("zoomOut"));
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    QTest::mouseClick(in, Qt::LeftButton);
    // One step in from 12 gives 13, and two steps out then give 11.
    EXPECT_EQ(zoom(), 13);
    QTest::mouseClick(out, Qt::LeftButton);
    QTest::mouseClick(out, Qt::LeftButton);
    EXPECT_EQ(zoom(), 11);
    const double before = lon();
    // The double click zooms in one step, to 12, and moves the centre towards the clicked point.
    QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(500, 240));
    EXPECT_EQ(zoom(), 12);
    EXPECT_GT(lon(), before);  // towards the point clicked, right of the middle
    // An angle delta of 240 is two wheel notches of 120, each zooming in one step: 12 to 14.
    QWheelEvent wheel(QPointF(320, 240), map->mapToGlobal(QPointF(320, 240)), {}, QPoint(0, 240),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map, &wheel);
    EXPECT_EQ(zoom(), 14);
}

TEST_F(MapApi, VehicleIsInsertedNamedSelectedAndUpdated) {
    ASSERT_EQ(Open(mbtiles_), 0);
    QWidget* map = MapOf(host_.get());
    const wchar_t* tip =
        L"<span class ='b'>Time:</span>2026-12-13 08:00:00<br/><span class ='b'>Speed:</span>"
        L"123.4 km/h<br/><span class ='b'>&nbsp;";
    // Nothing before the vehicle exists, and no vehicle but 0.
    EXPECT_EQ(MAP_UpdateVehicle(map_, 0, L"113.93", L"22.55", 0, 0, L"1 km/h", L"", tip), 1);
    EXPECT_EQ(MAP_SetVehicleName(map_, 0, L"Truck 7"), 1);
    EXPECT_EQ(MAP_InsertVehicle(map_, 1), 1);
    ASSERT_EQ(MAP_InsertVehicle(map_, 0), 0);
    ASSERT_EQ(MAP_SetVehicleName(map_, 0, L"Truck 7"), 0);
    ASSERT_EQ(
        MAP_UpdateVehicle(map_, 0, L"113.9342806", L"22.5533389", 1, 0, L"123.4 km/h", L"", tip),
        0);
    ASSERT_EQ(MAP_SelectVehicle(map_, 0), 0);
    EXPECT_EQ(map->property("vehicleName").toString(), QStringLiteral("Truck 7"));
    const QString shown = map->property("vehicleTip").toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Speed:123.4 km/h"))) << shown.toStdString();
    // The tip property holds the laid-out plain text, so no markup is left and the span text runs
    // straight into its value.
    EXPECT_FALSE(shown.contains(QLatin1Char('<')));
    // An unparsable longitude is refused even for an existing vehicle, and vehicle 2 cannot be
    // selected.
    EXPECT_EQ(MAP_UpdateVehicle(map_, 0, L"x", L"22.55", 0, 0, L"", L"", L""), 1);
    EXPECT_EQ(MAP_SelectVehicle(map_, 2), 1);
}

TEST_F(MapApi, TracksArePushedDrawnAndDeleted) {
    ASSERT_EQ(Open(mbtiles_), 0);
    QWidget* map = MapOf(host_.get());
    int32_t track = -1;
    ASSERT_EQ(MAP_TKInsertTrack(map_, &track), 0);
    EXPECT_NE(track, -1);
    int32_t second = -1;
    ASSERT_EQ(MAP_TKInsertTrack(map_, &second), 0);
    EXPECT_NE(second, track);
    // trackCount counts the tracks alive on this map.
    EXPECT_EQ(map->property("trackCount").toInt(), 2);

    for (int i = 0; i < 50; ++i) {
        const std::wstring lon = std::to_wstring(113.93 + i * 0.0001);
        ASSERT_EQ(MAP_TKPushPoint(track, lon.c_str(), L"22.5533389"), 0);
    }
    EXPECT_EQ(MAP_TKPushPoint(track, L"113.93", L"not a number"), 1);
    // Pushed points show only once drawn.
    EXPECT_EQ(map->property("drawnTrackPoints").toLongLong(), 0);
    ASSERT_EQ(MAP_TKDrawPoint(track), 0);
    EXPECT_EQ(map->property("drawnTrackPoints").toLongLong(), 50);

    ASSERT_EQ(MAP_TKDeleteTrack(track), 0);
    EXPECT_EQ(map->property("trackCount").toInt(), 1);
    // Once deleted, the id fails for every track call, and −1 was never valid.
    EXPECT_EQ(MAP_TKPushPoint(track, L"113.93", L"22.55"), 1);
    EXPECT_EQ(MAP_TKDrawPoint(track), 1);
    EXPECT_EQ(MAP_TKDeleteTrack(track), 1);
    EXPECT_EQ(MAP_TKDeleteTrack(-1), 1);
    EXPECT_EQ(MAP_TKInsertTrack(map_, nullptr), 1);
    // A null out pointer or a null map both fail; later track calls take only the id, not the map.
    EXPECT_EQ(MAP_TKInsertTrack(nullptr, &track), 1);

    // Freeing the map takes its tracks with it; their ids are never handed out again.
    ASSERT_EQ(MAP_FreeMap(map_), 0);
    map_ = nullptr;
    // The second track died with its map.
    EXPECT_EQ(MAP_TKPushPoint(second, L"113.93", L"22.55"), 1);
    ASSERT_EQ(Open(mbtiles_), 0);
    int32_t third = -1;
    ASSERT_EQ(MAP_TKInsertTrack(map_, &third), 0);
    // Ids are not reused, even by a new map after the old one was freed.
    EXPECT_NE(third, track);
    EXPECT_NE(third, second);
}

TEST_F(MapApi, PickingAMapTypeCallsTheMarkerCallback) {
    ASSERT_EQ(Open(mbtiles_), 0);
    struct Seen {
        std::vector<std::wstring> texts;
        std::vector<int> events;
    } seen;
    ASSERT_EQ(MAP_SetMapMarkerCB(
                  map_, reinterpret_cast<intptr_t>(&seen),
                  [](intptr_t user, const wchar_t* text, int32_t event, int32_t, intptr_t) {
                      // The user value carries the address of the local seen, which outlives every
                      // callback in this test.
                      auto* s = reinterpret_cast<Seen*>(user);  // NOLINT(performance-no-int-to-ptr)
                      s->texts.emplace_back(text);
                      s->events.push_back(event);
                  }),
              0);
    auto* picker = host_->findChild<QComboBox*>(QStringLiteral("mapTypePicker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    // Open passes "0,3"; the picker must hold two entries, start on data 0, and report "3" after
    // one step down.
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->currentData().toInt(), 0);

    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    // WaitUntil allows the callback to come later than the key press.
    ASSERT_TRUE(WaitUntil([&] { return !seen.texts.empty(); }));
    EXPECT_EQ(seen.texts.front(), L"3");
    EXPECT_EQ(seen.events.front(), MAP_EVENT_MAP_TYPE);
    // A null map is refused.
    EXPECT_EQ(MAP_SetMapMarkerCB(nullptr, 0, nullptr), 1);
}

TEST_F(MapApi, TheCallbackMayFreeItsOwnMap) {
    ASSERT_EQ(Open(mbtiles_), 0);
    struct Ctx {
        MAP_HANDLE* map = nullptr;
        int calls = 0;
    } ctx{&map_};
    ASSERT_EQ(MAP_SetMapMarkerCB(map_, reinterpret_cast<intptr_t>(&ctx),
                                 [](intptr_t user, const wchar_t*, int32_t, int32_t, intptr_t) {
                                     // NOLINTNEXTLINE(performance-no-int-to-ptr)
                                     auto* c = reinterpret_cast<Ctx*>(user);
                                     ++c->calls;
                                     EXPECT_EQ(MAP_FreeMap(*c->map), 0);
                                     *c->map = nullptr;
                                 }),
              0);
    auto* picker = host_->findChild<QComboBox*>(QStringLiteral("mapTypePicker"));
    ASSERT_NE(picker, nullptr);
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    ASSERT_TRUE(WaitUntil([&] { return ctx.calls == 1; }));
    // Pumping lets any deferred deletion run before the widget's absence is checked.
    Pump(50);
    EXPECT_EQ(MapOf(host_.get()), nullptr);
}

TEST_F(MapApi, FreeAndTeardownLeaveNoWidgets) {
    ASSERT_EQ(Open(mbtiles_), 0);
    ASSERT_NE(MapOf(host_.get()), nullptr);
    ASSERT_EQ(MAP_FreeMap(map_), 0);
    EXPECT_EQ(MapOf(host_.get()), nullptr);
    // The widget disappears within MAP_FreeMap, and freeing the same handle again gives 1.
    EXPECT_EQ(MAP_FreeMap(map_), 1);
    map_ = nullptr;

    // A host that goes first takes the map widget along; the handle then only fails.
    ASSERT_EQ(Open(mbtiles_), 0);
    // Destroying the host first: every call on the handle then fails, yet MAP_FreeMap still
    // returns 0 to release it.
    host_.reset();
    EXPECT_EQ(MAP_SetCenter(map_, L"114.0", L"22.5", 0, 0), 1);
    EXPECT_EQ(MAP_InsertVehicle(map_, 0), 1);
    int32_t track = -1;
    EXPECT_EQ(MAP_TKInsertTrack(map_, &track), 1);
    EXPECT_EQ(MAP_IsLoadComplete(map_), 1);
    EXPECT_EQ(MAP_FreeMap(map_), 0);
    map_ = nullptr;

    // Maps still open at MAP_UnInitialize are released with it.
    host_ = MakeHost();
    host_->show();
    ASSERT_EQ(Open(mbtiles_), 0);
    // MAP_UnInitialize releases the open map: its widget is gone and the old handle is refused, so
    // map_ is cleared for TearDown.
    ASSERT_EQ(MAP_UnInitialize(), 0);
    EXPECT_EQ(MapOf(host_.get()), nullptr);
    EXPECT_EQ(MAP_SetCenter(map_, L"114.0", L"22.5", 0, 0), 1);
    map_ = nullptr;
    // Re-initialised because TearDown expects its MAP_UnInitialize to return 0.
    ASSERT_EQ(MAP_Initialize(), 0);
}

TEST_F(MapApi, CallsFromAnotherThreadAreRefused) {
    ASSERT_EQ(Open(mbtiles_), 0);
    int32_t result = -1;
    int32_t track = -1;
    std::thread other([&] {
        // Each of the four calls must return 1 from a thread other than the one that opened the
        // map, so the sum is 4.
        result = MAP_SetCenter(map_, L"114.0", L"22.5", 0, 0) + MAP_InsertVehicle(map_, 0) +
                 MAP_TKInsertTrack(map_, &track) + MAP_FreeMap(map_);
    });
    other.join();
    EXPECT_EQ(result, 4);
    // The refused MAP_FreeMap left the map in place.
    EXPECT_NE(MapOf(host_.get()), nullptr);
}

TEST(MapApiWithoutInit, MapCallsFailBeforeInitialize) {
    auto host = MakeHost();
    MAP_HANDLE map = nullptr;
    // Without MAP_Initialize the map is not created and map stays null, so the track call below
    // fails on a null handle.
    EXPECT_EQ(MAP_InitMap(0, host->winId(), 0, L"113.9", L"22.5", 0, L"default", 1, L"0,3", &map),
              1);
    EXPECT_EQ(MAP_InitLangague("English.ini"), 1);
    int32_t track = -1;
    EXPECT_EQ(MAP_TKInsertTrack(map, &track), 1);
}

}  // namespace
}  // namespace tv::carto::test
