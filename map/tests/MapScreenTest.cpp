// What the map puts on the screen, read back from the X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "LocalTileServer.h"
#include "MapTestUtil.h"
#include "TileFixture.h"
#include "map.h"

namespace tv::carto::test {
namespace {

constexpr double kLon = 113.9342806;
constexpr double kLat = 22.5533389;
constexpr int kZoom = 12;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The same colour as Vehicle::BodyColor; the disc is found by exact pixel colour, so the two must
// change together.
const QColor kVehicleBody(0xd0, 0x10, 0x70);
const QColor kTrack(0x1e, 0x5a, 0xd8);
// The colour expected wherever no tile is drawn; kTipFill is the fill of the selected vehicle's
// tip.
const QColor kBackground(0xee, 0xeb, 0xe3);
const QColor kTipFill(255, 255, 250);

// Web Mercator written out once more, independently of the engine: world pixels at a zoom.
QPointF WorldPixel(double lon, double lat, int zoom) {
    // 256·2^zoom pixels, as in WebMercator::WorldSize but computed here without the engine's code.
    const double size = 256.0 * std::pow(2.0, zoom);
    const double s = std::sin(lat * std::numbers::pi / 180.0);
    return {(lon + 180.0) / 360.0 * size,
            (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * size};
}

QPointF ScreenOf(double lon, double lat) {
    // The map is centred on the test position at kZoom, so that position lands on the window's
    // middle, (320, 240).
    return WorldPixel(lon, lat, kZoom) - WorldPixel(kLon, kLat, kZoom) +
           QPointF(kWidth / 2.0, kHeight / 2.0);
}

class MapScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
        ASSERT_EQ(MAP_Initialize(), 0);
        host_ = MakeHost(kWidth, kHeight);
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    void TearDown() override {
        if (map_ != nullptr) {
            MAP_FreeMap(map_);
        }
        host_.reset();
        // Unlike the API tests, the return value is not checked here.
        MAP_UnInitialize();
    }

    void Open(const QString& source) {
        const std::wstring text = Wide(source);
        ASSERT_EQ(MAP_InitMap(0, host_->winId(), 0, L"113.9342806", L"22.5533389", 0, text.c_str(),
                              1, L"0,3", &map_),
                  0);
        // Fixes the zoom at kZoom so ScreenOf and the tile samples match what is drawn, then waits
        // until the map counts as loaded.
        ASSERT_EQ(MAP_SetCenter(map_, L"113.9342806", L"22.5533389", kZoom, 0), 0);
        ASSERT_TRUE(WaitUntil([&] { return MAP_IsLoadComplete(map_) == 0; }));
    }

    QImage Grab() {
        // Gives pending tile deliveries and updates time to be processed first.
        Pump(150);
        // Paint now: the image goes out on the connection that the grab reads back on.
        if (QWidget* map = host_->findChild<QWidget*>(QStringLiteral("cartoMap"))) {
            map->repaint();
        }
        // RGB32 makes every pixel opaque, so it compares equal to the plain QColor constants.
        return host_->screen()
            ->grabWindow(host_->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Screen points well inside tiles, away from labels, controls and the middle of the window.
    static std::vector<QPoint> TileSamples() {
        std::vector<QPoint> points;
        // The world pixel of the window's top-left corner.
        const QPointF origin = WorldPixel(kLon, kLat, kZoom) - QPointF(kWidth / 2.0, kHeight / 2.0);
        // A 13 by 10 grid of candidates: x from 60 in steps of 41, y from 90 in steps of 37.
        for (int y = 90; y < kHeight - 40; y += 37) {
            for (int x = 60; x < kWidth - 60; x += 41) {
                const QPointF world = origin + QPointF(x, y);
                // fmod gives the position inside its 256-pixel tile. Points within 6 pixels of a
                // tile edge are dropped, and so is a ±50 by ±14 band around a tile's middle.
                const double ix = std::fmod(world.x(), 256.0);
                const double iy = std::fmod(world.y(), 256.0);
                const bool nearEdge = ix < 6 || ix > 250 || iy < 6 || iy > 250;
                const bool nearLabel = std::abs(ix - 128) < 50 && std::abs(iy - 128) < 14;
                // An 80-pixel box around the window's middle is skipped as well.
                const bool nearMiddle =
                    std::abs(x - kWidth / 2) < 80 && std::abs(y - kHeight / 2) < 80;
                if (!nearEdge && !nearLabel && !nearMiddle) {
                    points.emplace_back(x, y);
                }
            }
        }
        return points;
    }

    static TileKey TileUnder(QPoint screen) {
        const QPointF world =
            WorldPixel(kLon, kLat, kZoom) - QPointF(kWidth / 2.0, kHeight / 2.0) + QPointF(screen);
        // floor of the world pixel over 256 gives the tile column and row at kZoom.
        return {kZoom, static_cast<int>(std::floor(world.x() / 256.0)),
                static_cast<int>(std::floor(world.y() / 256.0))};
    }

    static void ExpectFixtureTiles(const QImage& image) {
        const std::vector<QPoint> samples = TileSamples();
        // At least 20 samples must survive the filters for the check to mean anything.
        ASSERT_GE(samples.size(), 20u);
        for (const QPoint& p : samples) {
            const TileKey key = TileUnder(p);
            // Each sample must show exactly the fixture colour of the tile it lies in, so a tile
            // drawn in the wrong cell shows up as a mismatch.
            EXPECT_EQ(QColor(image.pixel(p)), TileFixture::ColorOf(key))
                << "at " << p.x() << "," << p.y() << " tile " << key.x << "/" << key.y;
        }
    }

    QTemporaryDir dir_;
    std::unique_ptr<QWidget> host_;
    MAP_HANDLE map_ = nullptr;
};

TEST_F(MapScreen, VehicleIsDrawnWhereItsPositionProjects) {
    const QString file = dir_.filePath(QStringLiteral("tiles.mbtiles"));
    ASSERT_TRUE(TileFixture::WriteMbtiles(file, TileFixture::Around(kLon, kLat, kZoom, 2), {}));
    Open(file);
    const struct {
        double lon, lat;
        int sector;
    } kCases[] = {
        {kLon, kLat, 0}, {kLon + 0.0371, kLat - 0.0213, 3}, {kLon - 0.0512, kLat + 0.0187, 6}};
    ASSERT_EQ(MAP_InsertVehicle(map_, 0), 0);
    for (const auto& c : kCases) {
        // std::to_wstring writes six decimals, a rounding of well under a pixel at this zoom.
        const std::wstring lon = std::to_wstring(c.lon);
        const std::wstring lat = std::to_wstring(c.lat);
        ASSERT_EQ(MAP_UpdateVehicle(map_, 0, lon.c_str(), lat.c_str(), c.sector, 0, L"", L"", L""),
                  0);
        const QImage image = Grab();
        const QPointF expected = ScreenOf(c.lon, c.lat);
        // The disc's extent in its own colour; its middle is the position.
        QRect box;
        // Every body-coloured pixel within 30 pixels of the expected point widens the box.
        for (int y = int(expected.y()) - 30; y <= int(expected.y()) + 30; ++y) {
            for (int x = int(expected.x()) - 30; x <= int(expected.x()) + 30; ++x) {
                if (image.rect().contains(x, y) && QColor(image.pixel(x, y)) == kVehicleBody) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_FALSE(box.isEmpty()) << "no vehicle near " << expected.x() << "," << expected.y();
        // right() of a QRect is inclusive, hence the +1: a box from 310 to 329 has its middle at
        // 320.
        const QPointF drawn((box.left() + box.right() + 1) / 2.0,
                            (box.top() + box.bottom() + 1) / 2.0);
        EXPECT_LE(std::abs(drawn.x() - expected.x()), 2.0) << drawn.x() << " vs " << expected.x();
        EXPECT_LE(std::abs(drawn.y() - expected.y()), 2.0) << drawn.y() << " vs " << expected.y();
    }
}

TEST_F(MapScreen, SelectedVehicleShowsItsTip) {
    // A source that does not exist leaves only the background, so the tip's fill colour stands
    // out.
    Open(dir_.filePath(QStringLiteral("no-tiles")));
    ASSERT_EQ(MAP_InsertVehicle(map_, 0), 0);
    ASSERT_EQ(MAP_UpdateVehicle(map_, 0, L"113.9342806", L"22.5533389", 0, 0, L"12.0 km/h", L"",
                                L"<span class ='b'>Speed:</span>12.0 km/h<br/>"
                                L"<span class ='b'>Position:</span>113.9342806, 22.5533389"),
              0);
    auto tipPixels = [&](const QImage& image) {
        int count = 0;
        // Only the top-right quarter of the window is counted.
        for (int y = 0; y < kHeight / 2; ++y) {
            for (int x = kWidth / 2; x < kWidth; ++x) {
                count += QColor(image.pixel(x, y)) == kTipFill ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(tipPixels(Grab()), 0);  // not selected yet
    ASSERT_EQ(MAP_SelectVehicle(map_, 0), 0);
    // After selection, more than 1500 pixels of tip fill must appear.
    EXPECT_GT(tipPixels(Grab()), 1500);
}

TEST_F(MapScreen, MbtilesTilesAreDrawnInPlace) {
    const QString file = dir_.filePath(QStringLiteral("tiles.mbtiles"));
    ASSERT_TRUE(TileFixture::WriteMbtiles(file, TileFixture::Around(kLon, kLat, kZoom, 2), {}));
    Open(file);
    ExpectFixtureTiles(Grab());
}

TEST_F(MapScreen, FolderTilesAreDrawnInPlace) {
    const QString folder = dir_.filePath(QStringLiteral("tiles"));
    ASSERT_TRUE(TileFixture::WriteFolder(folder, TileFixture::Around(kLon, kLat, kZoom, 2)));
    Open(folder);
    ExpectFixtureTiles(Grab());
}

TEST_F(MapScreen, OnlineTilesComeThroughTheTemplateWithAPoliteAgent) {
    LocalTileServer server;
    ASSERT_TRUE(server.Start());
    Open(server.UrlTemplate());
    ExpectFixtureTiles(Grab());
    ASSERT_FALSE(server.UserAgents().isEmpty());
    for (const QString& agent : server.UserAgents()) {
        EXPECT_TRUE(agent.startsWith(QStringLiteral("Tarnview/"))) << agent.toStdString();
    }
    // The middle tile must have been requested in the template's /z/x/y.png form.
    const TileKey middle = TileFixture::TileAt(kLon, kLat, kZoom);
    EXPECT_TRUE(server.Paths().contains(
        QStringLiteral("/%1/%2/%3.png").arg(kZoom).arg(middle.x).arg(middle.y)));

    // A second map over the same tiles is served from the disk cache.
    auto servedAtZoom = [&] {
        const QString prefix = QStringLiteral("/%1/").arg(kZoom);
        // Counts the recorded requests at kZoom.
        return std::count_if(server.Paths().cbegin(), server.Paths().cend(),
                             [&](const QString& path) { return path.startsWith(prefix); });
    };
    const auto served = servedAtZoom();
    ASSERT_GE(served, 6);
    ASSERT_EQ(MAP_FreeMap(map_), 0);
    map_ = nullptr;
    Open(server.UrlTemplate());
    ExpectFixtureTiles(Grab());
    // The second map must not ask the server for any tile at kZoom again.
    EXPECT_EQ(servedAtZoom(), served);
}

TEST_F(MapScreen, UnreachableServerLeavesTheGraticule) {
    quint16 port = 0;
    {
        // Started and destroyed within this scope, so the port was free but nothing listens on it
        // any more.
        LocalTileServer closed;
        ASSERT_TRUE(closed.Start());
        port = closed.serverPort();
    }
    Open(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port));
    const QImage image = Grab();
    const std::vector<QPoint> samples = TileSamples();
    int background = 0;
    for (const QPoint& p : samples) {
        background += QColor(image.pixel(p)) == kBackground ? 1 : 0;
    }
    // More than 80 percent of samples must show the background, e.g. over 80 of 100.
    EXPECT_GT(background, static_cast<int>(samples.size()) * 8 / 10);
}

TEST_F(MapScreen, FreeingAMapWithRequestsInFlightIsImmediate) {
    LocalTileServer server;
    // Requests are taken but never answered, so they stay in flight.
    server.SetSilent(true);
    ASSERT_TRUE(server.Start());
    const std::wstring text = Wide(server.UrlTemplate());
    ASSERT_EQ(MAP_InitMap(0, host_->winId(), 0, L"113.9342806", L"22.5533389", 0, text.c_str(), 1,
                          L"0,3", &map_),
              0);
    // Waits until at least four requests have reached the server, so the map is really waiting on
    // them.
    ASSERT_TRUE(WaitUntil([&] { return server.Paths().size() >= 4; }));
    EXPECT_EQ(MAP_IsLoadComplete(map_), 1);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(MAP_FreeMap(map_), 0);
    map_ = nullptr;
    // Not held up by the 15 s transfer timeout of a tile request.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(host_->findChild<QWidget*>(QStringLiteral("cartoMap")), nullptr);
    // Events delivered after the free must not reach the freed map.
    Pump(100);  // nothing may arrive for the freed map
}

TEST_F(MapScreen, DrawnTrackFollowsItsPoints) {
    Open(dir_.filePath(QStringLiteral("no-tiles")));
    int32_t track = -1;
    ASSERT_EQ(MAP_TKInsertTrack(map_, &track), 0);
    // A line from north-west to south-east through the window, made of 1001 pushed points.
    const double lon0 = kLon - 0.06;
    const double lat0 = kLat + 0.03;
    const double lon1 = kLon + 0.05;
    const double lat1 = kLat - 0.04;
    for (int i = 0; i <= 1000; ++i) {
        const std::wstring lon = std::to_wstring(lon0 + (lon1 - lon0) * i / 1000.0);
        const std::wstring lat = std::to_wstring(lat0 + (lat1 - lat0) * i / 1000.0);
        ASSERT_EQ(MAP_TKPushPoint(track, lon.c_str(), lat.c_str()), 0);
    }
    auto onTrack = [&](const QImage& image, double t) {
        const QPointF a = ScreenOf(lon0, lat0);
        const QPointF b = ScreenOf(lon1, lat1);
        // The point at fraction t along the straight line between the two ends on screen.
        const QPoint p = (a + (b - a) * t).toPoint();
        // The 3 by 3 neighbourhood allows a pixel of slack for rounding and line width.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (QColor(image.pixel(p + QPoint(dx, dy))) == kTrack) {
                    return true;
                }
            }
        }
        return false;
    };
    QImage image = Grab();
    // Pushed points stay invisible until MAP_TKDrawPoint.
    EXPECT_FALSE(onTrack(image, 0.3));  // pushed, not drawn yet
    ASSERT_EQ(MAP_TKDrawPoint(track), 0);
    image = Grab();
    for (double t : {0.1, 0.3, 0.62, 0.9}) {
        EXPECT_TRUE(onTrack(image, t)) << t;
    }
    ASSERT_EQ(MAP_TKDeleteTrack(track), 0);
    // After deletion, the line has gone from the screen.
    EXPECT_FALSE(onTrack(Grab(), 0.3));
}

}  // namespace
}  // namespace tv::carto::test
