/*
 * Drives the map engine from a Qt window: it creates the map inside MapHost's native window, draws
 * a track point by point as a timer plays a list of fixes, and moves a vehicle marker along it.
 * The fixes come from a built-in route or from TrackLoader, whose Loaded signal lands in
 * OnTrackLoaded. Changing the tile source or the map type tears the map down with CloseMap and
 * builds it again with OpenMap, which replays the first next_ fixes and restores the last position
 * from lastLon_ and lastLat_.
 */
#include "DemoWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <string>

#include "MapHost.h"

namespace {

// Seven decimals in fixed notation, the text form every map call here takes for longitude and
// latitude.
std::wstring Degrees(double value) {
    return QString::number(value, 'f', 7).toStdWString();
}

// A loop through Shenzhen, for a first look without a file.
std::vector<TrackLoader::Fix> DemoRoute() {
    std::vector<TrackLoader::Fix> fixes;
    const double lon0 = 113.9342806;
    const double lat0 = 22.5533389;
    // 3600 points over one full turn: longitude swings by 0.03 degrees with a small 7-fold wiggle
    // while latitude runs at twice the rate, tracing a loop that ends where it began.
    for (int i = 0; i < 3600; ++i) {
        const double a = i * 2.0 * 3.14159265358979 / 3600.0;
        TrackLoader::Fix f;
        f.lon = lon0 + 0.03 * std::sin(a) + 0.004 * std::sin(7 * a);
        f.lat = lat0 + 0.02 * std::sin(2 * a);
        fixes.push_back(f);
    }
    // The first fix keeps its default course and speed. The east step is scaled by cos(latitude)
    // so both steps are comparable; atan2(east, north) gives 0 for north and 90 for east, shifted
    // by 360 and wrapped into 0 to 359.
    for (size_t i = 1; i < fixes.size(); ++i) {
        const double dx = (fixes[i].lon - fixes[i - 1].lon) * std::cos(lat0 * 3.14159265 / 180.0);
        const double dy = fixes[i].lat - fixes[i - 1].lat;
        fixes[i].course =
            static_cast<int>(std::fmod(std::atan2(dx, dy) * 180.0 / 3.14159265 + 360.0, 360.0));
        // 111.32 km per degree times 3600 treats neighbouring fixes as one second apart, giving
        // km/h.
        fixes[i].speedKmh = std::hypot(dx, dy) * 111.32 * 3600.0;
    }
    return fixes;
}

}  // namespace

DemoWindow::DemoWindow(QString source, int mapType, QWidget* parent)
    : QMainWindow(parent), source_(std::move(source)), mapType_(mapType) {
    setWindowTitle(QStringLiteral("carto-demo"));
    setCentralWidget(&host_);
    connect(&host_, &MapHost::Resized, this, [this] {
        if (map_ != nullptr) {
            MAP_MoveWnd(map_);
        }
    });

    QToolBar* bar = addToolBar(QStringLiteral("Track"));
    bar->addAction(QStringLiteral("Open NMEA\u2026"), this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Open NMEA track"), {},
            QStringLiteral("NMEA text (*.txt *.nmea *.log);;All files (*)"));
        if (!path.isEmpty()) {
            LoadTrack(path);
        }
    });
    play_ = bar->addAction(QStringLiteral("Play"));
    play_->setObjectName(QStringLiteral("play"));
    play_->setCheckable(true);
    connect(play_, &QAction::toggled, this, [this](bool on) {
        if (on) {
            timer_.start();
        } else {
            timer_.stop();
        }
    });
    bar->addAction(QStringLiteral("Restart"), this, &DemoWindow::Restart);
    // Fixes played per timer tick; index 1, the 5× entry, is the default.
    for (int rate : {1, 5, 20, 100}) {
        rate_.addItem(QStringLiteral("%1\u00d7").arg(rate), rate);
    }
    rate_.setCurrentIndex(1);
    bar->addWidget(&rate_);
    follow_ = bar->addAction(QStringLiteral("Follow"));
    follow_->setCheckable(true);
    follow_->setChecked(true);
    bar->addSeparator();
    sources_.addItem(QStringLiteral("Built-in source"), QStringLiteral("default"));
    sources_.addItem(QStringLiteral("MBTiles file\u2026"));
    sources_.addItem(QStringLiteral("Tile folder\u2026"));
    sources_.addItem(QStringLiteral("URL template\u2026"));
    sources_.addItem(QStringLiteral("No tiles (graticule)"), QStringLiteral("none:"));
    // A source passed in other than "default" gets its own entry, selected, with itself as item
    // data.
    if (source_ != QLatin1String("default")) {
        sources_.addItem(source_, source_);
        sources_.setCurrentIndex(sources_.count() - 1);
    }
    connect(&sources_, &QComboBox::activated, this, &DemoWindow::ChooseSource);
    bar->addWidget(&sources_);

    statusBar()->addWidget(&status_, 1);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &DemoWindow::Step);

    connect(&loader_, &TrackLoader::Loaded, this, &DemoWindow::OnTrackLoaded);
    // The built-in route is set before OpenMap, with next_ at 0 so nothing is replayed yet.
    fixes_ = DemoRoute();
    resize(1024, 720);
    OpenMap();
}

DemoWindow::~DemoWindow() {
    CloseMap();
}

void DemoWindow::OpenMap() {
    const std::wstring source = source_.toStdWString();
    const std::wstring lon = Degrees(lastLon_);
    const std::wstring lat = Degrees(lastLat_);
    // The host needs its X window before the map can find it.
    host_.winId();
    if (MAP_InitMap(mapType_, host_.winId(), 0, lon.c_str(), lat.c_str(), 0, source.c_str(), 1,
                    L"0,3", &map_) != 0) {
        // map_ stays null, which every other method checks before touching the map.
        status_.setText(QStringLiteral("The map could not be created"));
        map_ = nullptr;
        return;
    }
    MAP_SetCenter(map_, lon.c_str(), lat.c_str(), 0, 0);
    MAP_SetMapMarkerCB(map_, reinterpret_cast<intptr_t>(this), &DemoWindow::OnMarker);
    // A new map has no vehicle yet, so ShowFix must insert it again.
    vehicle_ = false;
    if (MAP_TKInsertTrack(map_, &track_) != 0) {
        track_ = -1;
    }
    // Put back what was already played.
    for (size_t i = 0; i < next_ && i < fixes_.size(); ++i) {
        MAP_TKPushPoint(track_, Degrees(fixes_[i].lon).c_str(), Degrees(fixes_[i].lat).c_str());
    }
    MAP_TKDrawPoint(track_);
    if (next_ > 0 && next_ <= fixes_.size()) {
        ShowFix(fixes_[next_ - 1]);
    }
    status_.setText(QStringLiteral("Map type %1, source %2").arg(mapType_).arg(source_));
}

void DemoWindow::CloseMap() {
    if (map_ == nullptr) {
        return;
    }
    // The track is deleted before the map it belongs to is freed.
    if (track_ != -1) {
        MAP_TKDeleteTrack(track_);
        track_ = -1;
    }
    MAP_FreeMap(map_);
    map_ = nullptr;
}

void DemoWindow::OnMarker(intptr_t user, const wchar_t* text, int32_t event, int32_t /*id*/,
                          intptr_t /*arg*/) {
    // The user value is this window, handed over in OpenMap.
    auto* self = reinterpret_cast<DemoWindow*>(user);  // NOLINT(performance-no-int-to-ptr)
    if (event != MAP_EVENT_MAP_TYPE || text == nullptr) {
        return;
    }
    const int type = QString::fromWCharArray(text).toInt();
    // The same type as now needs no rebuild.
    if (type == self->mapType_) {
        return;
    }
    // Like the program, which restarts with the new type: rebuild the map after this call.
    QMetaObject::invokeMethod(
        self,
        [self, type] {
            self->mapType_ = type;
            self->CloseMap();
            self->OpenMap();
        },
        Qt::QueuedConnection);
}

void DemoWindow::ChooseSource(int index) {
    // Items 0 and 4 carry their source as item data, as does an entry added for a passed-in
    // source; items 1 to 3 ask for it instead. An empty result, from no data or a cancelled
    // dialog, leaves the current map untouched.
    QString chosen = sources_.itemData(index).toString();
    if (index == 1) {
        chosen = QFileDialog::getOpenFileName(this, QStringLiteral("MBTiles file"), {},
                                              QStringLiteral("MBTiles (*.mbtiles);;All files (*)"));
    } else if (index == 2) {
        chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Tile folder"));
    } else if (index == 3) {
        chosen = QInputDialog::getText(this, QStringLiteral("URL template"),
                                       QStringLiteral("Template with {z}, {x} and {y}:"));
    }
    if (chosen.isEmpty()) {
        return;
    }
    source_ = chosen;
    CloseMap();
    OpenMap();
}

void DemoWindow::LoadTrack(const QString& path) {
    // Start only begins reading; the fixes arrive later through the Loaded signal.
    if (!loader_.Start(path)) {
        status_.setText(QStringLiteral("Cannot read %1").arg(path));
        return;
    }
    status_.setText(QStringLiteral("Reading %1\u2026").arg(path));
}

void DemoWindow::OnTrackLoaded(const QString& path, const std::vector<TrackLoader::Fix>& fixes) {
    if (fixes.empty()) {
        status_.setText(QStringLiteral("No positions in %1").arg(path));
        return;
    }
    fixes_ = fixes;
    // Saved so a map reopened before playback begins centres on the new track.
    lastLon_ = fixes_.front().lon;
    lastLat_ = fixes_.front().lat;
    Restart();
    status_.setText(QStringLiteral("%1: %2 positions").arg(path).arg(fixes_.size()));
}

void DemoWindow::Restart() {
    // A fresh empty track replaces the drawn one, and the view jumps back to the first fix.
    next_ = 0;
    if (map_ != nullptr && track_ != -1) {
        MAP_TKDeleteTrack(track_);
        track_ = -1;
        MAP_TKInsertTrack(map_, &track_);
    }
    if (map_ != nullptr && !fixes_.empty()) {
        MAP_SetCenter(map_, Degrees(fixes_.front().lon).c_str(),
                      Degrees(fixes_.front().lat).c_str(), 0, 0);
    }
}

void DemoWindow::Step() {
    const int rate = rate_.currentData().toInt();
    // At 100 ms per tick, rate 5 pushes 50 fixes a second, so the 3600-fix built-in route plays in
    // 72 seconds.
    for (int i = 0; i < rate && next_ < fixes_.size(); ++i, ++next_) {
        const auto& fix = fixes_[next_];
        if (map_ != nullptr && track_ != -1) {
            MAP_TKPushPoint(track_, Degrees(fix.lon).c_str(), Degrees(fix.lat).c_str());
        }
    }
    if (map_ != nullptr && track_ != -1) {
        MAP_TKDrawPoint(track_);
    }
    if (next_ > 0) {
        ShowFix(fixes_[next_ - 1]);
    }
    if (next_ >= fixes_.size()) {
        // Unchecking Play stops the timer through its toggled handler.
        play_->setChecked(false);
    }
}

void DemoWindow::ShowFix(const TrackLoader::Fix& fix) {
    // Kept even without a map so OpenMap can restore the position.
    lastLon_ = fix.lon;
    lastLat_ = fix.lat;
    if (map_ == nullptr) {
        return;
    }
    const std::wstring lon = Degrees(fix.lon);
    const std::wstring lat = Degrees(fix.lat);
    // The vehicle is inserted once per map, on the first fix shown after OpenMap.
    if (!vehicle_ && MAP_InsertVehicle(map_, 0) == 0) {
        vehicle_ = true;
        MAP_SetVehicleName(map_, 0, L"Demo vehicle");
        MAP_SelectVehicle(map_, 0);
    }
    // Rounds the course to one of eight 45-degree sectors: 90 gives 112 / 45 = 2, and 350 gives
    // 372 / 45 = 8, which wraps to 0.
    const int sector = (fix.course + 22) / 45 % 8;
    const QString speed = QString::asprintf("%.01f km/h", fix.speedKmh);
    const QString tip = QStringLiteral(
                            "<span class ='b'>Position:</span>%1 of %2<br/>"
                            "<span class ='b'>Speed:</span>%3<br/>"
                            "<span class ='b'>Location:</span>%4, %5")
                            .arg(next_)
                            .arg(fixes_.size())
                            .arg(speed, QString::fromStdWString(lon), QString::fromStdWString(lat));
    MAP_UpdateVehicle(map_, 0, lon.c_str(), lat.c_str(), sector, 0, speed.toStdWString().c_str(),
                      L"", tip.toStdWString().c_str());
    if (follow_->isChecked()) {
        MAP_SetCenter(map_, lon.c_str(), lat.c_str(), 0, 0);
    }
}
