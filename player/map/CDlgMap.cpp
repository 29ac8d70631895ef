/*
 * Hosts the map engine's window above an export button and feeds it each GPS position of the
 * playback. The constructor builds the host and the button, then OpenMap reads the saved centre,
 * map type and tile source from the settings, creates the map and starts a poll timer that stops
 * once the engine reports the load complete. showPosition converts a position to the map type's
 * datum and formats its texts; when a map is open it also keeps the track and the vehicle up to
 * date. The export menu and the engine's map-type picker only emit signals, so acting on them is
 * up to whoever is connected.
 */
#include "CDlgMap.h"

#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>

#include "player/app/CLanguage.h"
#include "player/app/CSetting.h"
#include "player/app/SettingKeys.h"

namespace tv {

namespace {

constexpr int kTextVehicle = 20050;
constexpr int kFormatKml = 2;
constexpr int kFormatText = 4;
constexpr int kTerminalSize = 100;
constexpr int kSecondTextOffset = 20;

// A NUL-terminated text inside the terminal information, never read past its end.
QString TerminalText(const QByteArray& info, int offset) {
    // An offset at or past the end of the data gives an empty text instead of reading outside the
    // array.
    if (offset >= info.size()) {
        return {};
    }
    // The scan stops at the first NUL, at the end of the data or at byte 100, whichever comes
    // first; e.g. 150 bytes with no NUL, read from offset 20, give bytes 20 to 99.
    const int limit = static_cast<int>(std::min<qsizetype>(info.size(), kTerminalSize));
    int end = offset;
    while (end < limit && info[end] != '\0') {
        ++end;
    }
    // The bytes are decoded with the local 8-bit encoding, and surrounding padding spaces are
    // trimmed.
    return QString::fromLocal8Bit(info.constData() + offset, end - offset).trimmed();
}

QString PlayTimeText(quint64 clockUs) {
    const QDateTime time =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(clockUs / 1000000), Qt::UTC);
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

}  // namespace

CDlgMap::CDlgMap(CSetting& setting, QWidget* parent)
    : QWidget(parent), setting_(setting), host_(new QWidget(this)), export_(new QPushButton(this)) {
    setAccessibleName(QStringLiteral("map dialog"));
    host_->setAccessibleName(QStringLiteral("map host"));
    // The engine draws into the host's own native window.
    host_->setAttribute(Qt::WA_NativeWindow);
    export_->setAccessibleName(QStringLiteral("export GPS data"));
    connect(export_, &QPushButton::clicked, this, &CDlgMap::OnExportButton);
    connect(&loadTimer_, &QTimer::timeout, this, &CDlgMap::OnLoadPoll);
    // Relabel runs before OpenMap, so the button has its text even when the map fails to open.
    Relabel();
    OpenMap();
}

CDlgMap::~CDlgMap() {
    loadTimer_.stop();
    map_.Free();
}

void CDlgMap::Relabel() {
    // The button's text has no number in the language files.
    export_->setText(QStringLiteral("Export GPS Data"));
}

void CDlgMap::OpenMap() {
    const QString lon = setting_.Read(keys::kLongitude);
    const QString lat = setting_.Read(keys::kLatitude);
    // Before the first resize, the height minus the button strip can be zero or negative; clamping
    // to 1 gives the engine a usable native window, and resizeEvent sets the real size later.
    host_->setGeometry(0, 0, std::max(1, width()), std::max(1, height() - kButtonStrip));
    // On failure neither the handler nor the poll timer is set, map_.IsOpen() stays false, and
    // showPosition skips every map update.
    if (!map_.Init(host_, setting_.MapType(), lon, lat, setting_.Read(keys::kMapAddress))) {
        return;
    }
    // The engine reports the picked type through CGMap::OnMarker; this lambda routes it to
    // mapTypeChosen.
    map_.SetMapTypeHandler([this](int type) { mapTypeChosen(type); });
    // The timer fires every 200 ms until OnLoadPoll sees the first complete load; LoadPolling
    // reports whether it still runs.
    loadTimer_.start(kLoadPollMs);
}

void CDlgMap::OnLoadPoll() {
    if (map_.IsLoadComplete()) {
        loadTimer_.stop();
    }
}

void CDlgMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect r = rect();
    // The host takes everything except the bottom strip; MoveWnd then lets the engine fit its map
    // to the host, and it does nothing without a map.
    host_->setGeometry(0, 0, r.width(), std::max(0, r.height() - kButtonStrip));
    map_.MoveWnd();
    // The button sits 200 px from the right edge, 170 px wide, inside the strip with 1 px above
    // and below; e.g. an 800x600 widget puts it at x 600, y 576, height 23.
    export_->setGeometry(std::max(0, r.width() - kButtonRight),
                         std::max(0, r.height() - kButtonStrip) + 1, kButtonWidth,
                         kButtonStrip - 2);
}

void CDlgMap::OnExportButton() {
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("GPS export menu"));
    QAction* kml = menu.addAction(QStringLiteral("KML"));
    QAction* txt = menu.addAction(QStringLiteral("TXT"));
    // exec blocks until the menu closes; a dismissed menu returns null, which matches neither
    // action, so nothing is emitted.
    const QAction* chosen = menu.exec(export_->mapToGlobal(QPoint(0, export_->height())));
    if (chosen == kml) {
        // 2 and 4 are the values of CGpsExport::Format::Kml and Format::Text.
        emit exportRequested(kFormatKml);
    } else if (chosen == txt) {
        emit exportRequested(kFormatText);
    }
}

bool CDlgMap::InTrackWindow(qint64 seconds, int timeShow, qint64 begin, qint64 end) {
    // With timeShow 0 every time passes; otherwise both bounds are inclusive, so a time equal to
    // begin or end still counts.
    return timeShow == 0 || (seconds >= begin && seconds <= end);
}

void CDlgMap::showPosition(const GpsBlock& block, const Playback& playback) {
    // Invalid records are dropped entirely: the counter, the last texts and the saved centre are
    // left unchanged.
    if (block.valid == 0) {
        return;
    }
    const QString speed =
        CGMap::SpeedText(block.speed, block.speedUnit, setting_.Read(keys::kSpeedUnit));
    double lon = block.longitude;
    double lat = block.latitude;
    // The conversion is done in place; for other map types, or when the conversion fails, lon and
    // lat keep the recorded values.
    CGMap::MapPosition(setting_.MapType(), setting_.FixGps(), lon, lat);
    const QString lonText = CGMap::Coordinate(lon);
    const QString latText = CGMap::Coordinate(lat);
    const auto seconds = static_cast<qint64>(playback.clockUs / 1000000);

    if (map_.IsOpen()) {
        // The track exists only while GPS tracking is on and the play time is inside the window.
        // Leaving the window deletes it, so re-entering starts a new track without the earlier
        // points.
        const bool tracking =
            setting_.TrackGps() != 0 &&
            InTrackWindow(seconds, setting_.Read(keys::kTimeShow),
                          setting_.Read(keys::kTrackTimeBegin), setting_.Read(keys::kTrackTimeEnd));
        if (tracking) {
            map_.EnsureTrack();
        } else {
            map_.DeleteTrack();
        }
        // The vehicle's name is the first text of the terminal information; when that is empty,
        // the language's kTextVehicle text is used.
        QString name = TerminalText(playback.terminalInfo, 0);
        if (name.isEmpty()) {
            name = CLanguage::Instance().GetText(kTextVehicle);
        }
        // Only the first position after the map opens inserts the vehicle, so the name is set
        // once; later calls return false.
        const bool inserted = map_.InsertVehicle(name);
        // Ignored when no track exists, e.g. outside the track window.
        map_.PushTrackPoint(lonText, latText);

        const int sector = CGMap::DirectionSector(block.course);
        const auto& status = playback.status.bytes;
        CGMap::TipLines lines;
        lines.playTime = PlayTimeText(playback.clockUs);
        lines.speed = speed;
        // A non-zero byte 5 of a valid status block appends the direction name in brackets to the
        // tip's speed; the speed label drawn beside the vehicle stays without it.
        if (playback.statusValid && status[5] != 0) {
            lines.speed = QStringLiteral("%1(%2)").arg(speed, CGMap::DirectionText(sector));
        }
        // The second text starts at byte 20 of the terminal information and is also cut at 100
        // bytes.
        lines.secondary = TerminalText(playback.terminalInfo, kSecondTextOffset);
        lines.longitude = lonText;
        lines.latitude = latText;
        if (playback.statusValid) {
            // Without a valid status block the status line of the tip stays empty.
            lines.status = CGMap::StatusTexts(status.data(), static_cast<int>(status.size()));
        }
        const QString tip = CGMap::Tip(lines);
        map_.UpdateVehicle(lonText, latText, sector, speed, tip);
        // The vehicle is selected only on the position that inserted it, not on every update.
        if (inserted) {
            map_.SelectVehicle();
        }
        // Recentring on every position keeps the vehicle in view.
        map_.SetCenter(lonText, latText);
        map_.SetCenter(lonText, latText);
        lastTip_ = tip;
        lastSector_ = sector;
    }
    // These run even without an open map, so PositionsShown counts every valid position and the
    // centre is saved either way.
    lastSpeedText_ = speed;
    ++shown_;
    setting_.SaveMapCentre(lonText, latText);
}

void CDlgMap::playbackClosed() {
    // Only the track goes; the vehicle stays at its last position.
    map_.DeleteTrack();
}

void CDlgMap::mapTypeChosen(int type) {
    // Picking the current type does nothing. Any other type is saved together with the unchanged
    // tracking and fix options and flagged for a restart, because the map is not re-created here.
    if (type == setting_.MapType()) {
        return;
    }
    setting_.SaveMapOptions(type, setting_.TrackGps(), setting_.FixGps());
    setting_.SetMapRestart(true);
    emit restartRequested();
}

}  // namespace tv
