/*
 * Serves two modes. The snapshot-page constructor builds nine image boxes, the driver and speed
 * labels, a centre button and a map host, and initialises the map from the GPS fix and the
 * settings. A timer then polls until the map has loaded and places the vehicle with its tip. The
 * page also creates the notes dialog, whose signals route back here for printing, saving and
 * closing. done frees the map, deletes the notes dialog and removes the capture folder. In
 * picture-viewer mode only one CWndImg exists, and it fills the client area.
 */
#include "CDlgGetPicture.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimeZone>

#include "CDlgPrintNotes.h"
#include "CPrintWnd.h"
#include "CWndImg.h"
#include "MapCapture.h"
#include "PrintSheet.h"
#include "SnapshotGrid.h"
#include "SnapshotSave.h"
#include "player/app/CSetting.h"
#include "player/app/SettingKeys.h"
#include "player/app/UiText.h"

namespace tv {

namespace {

constexpr int kTextTitle = 20501;
constexpr int kTextCentre = 20505;
constexpr int kTextHint = 20506;
constexpr int kTextDriver = 20507;
constexpr int kTextSpeed = 20508;
constexpr int kTextVehicle = 20050;
constexpr int kTextNotesTitle = 20502;
// The page's designed size, shrunk to fit the screen.
constexpr QSize kTemplateSize(1000, 800);
// The map's load state is checked twice a second until it completes.
constexpr int kMapPollMs = 500;
constexpr int kMargin = 10;

// Captures are kept as base names; the boxes, the notes picture and the print sheet all use the
// ".bmp" form.
QString Bmp(const QString& base) {
    return base + QStringLiteral(".bmp");
}

}  // namespace

// The order matters. BuildPage creates the labels and mapHost_ that InitMap writes to. notes_ must
// exist before selectCapture(0) loads the first picture into it, and before PlaceWithNotes reads
// its width. With no captures, selectCapture(0) stops at its range check and the notes picture
// stays empty.
CDlgGetPicture::CDlgGetPicture(SnapshotFolder folder, const QStringList& captures,
                               const SnapshotScene& scene, const CSetting& setting, QWidget* parent)
    : QDialog(parent),
      mode_(kSnapshotPage),
      folder_(std::move(folder)),
      captures_(captures),
      scene_(scene) {
    setAccessibleName(QStringLiteral("snapshot page"));
    setWindowTitle(UiText(kTextTitle));
    BuildPage();
    InitMap(setting);
    resize(FitScreen(kTemplateSize));
    notes_ = new CDlgPrintNotes(this);
    connect(notes_, &CDlgPrintNotes::printRequested, this, &CDlgGetPicture::OnPrint);
    connect(notes_, &CDlgPrintNotes::saveRequested, this, &CDlgGetPicture::OnSaveAs);
    connect(notes_, &CDlgPrintNotes::pageCloseRequested, this, &QDialog::reject);
    selectCapture(0);
    PlaceWithNotes();
    Relayout();
}

CDlgGetPicture::CDlgGetPicture(const QString& image, QWidget* parent)
    : QDialog(parent), mode_(kPictureViewer) {
    setAccessibleName(QStringLiteral("picture viewer"));
    viewer_ = new CWndImg(0, this);
    viewer_->SetPath(image);
    // An unreadable file gives an invalid size, so the viewer falls back to the template size.
    const QSize size = QImageReader(image).size();
    resize(FitScreen(size.isValid() ? size : kTemplateSize));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
    Relayout();
}

CDlgGetPicture::~CDlgGetPicture() {
    // Polling stops before the map is freed, so OnMapTimer cannot run against a freed map.
    mapTimer_.stop();
    map_.Free();
}

void CDlgGetPicture::BuildPage() {
    // All nine boxes are created even when there are fewer captures, and Relayout decides which
    // ones show. A capture without its BMP file keeps an empty box.
    for (int i = 0; i < kBoxes; ++i) {
        auto* box = new CWndImg(i, this);
        boxes_.at(static_cast<size_t>(i)) = box;
        box->hide();
        // pressed carries the box index i, which selectCapture uses as the capture index.
        connect(box, &CWndImg::pressed, this, &CDlgGetPicture::selectCapture);
        if (i < captures_.size() && QFileInfo::exists(Bmp(captures_.at(i)))) {
            box->SetPath(Bmp(captures_.at(i)));
        }
    }
    driverLine_ = new QLabel(this);
    speedLine_ = new QLabel(this);
    hint_ = new QLabel(UiText(kTextHint), this);
    hint_->setAccessibleName(hint_->text());
    centre_ = new QPushButton(UiText(kTextCentre), this);
    centre_->setAccessibleName(centre_->text());
    centre_->setAutoDefault(false);
    connect(centre_, &QPushButton::clicked, this, &CDlgGetPicture::recentre);
    mapHost_ = new QWidget(this);
    mapHost_->setAccessibleName(QStringLiteral("map"));
    connect(&mapTimer_, &QTimer::timeout, this, &CDlgGetPicture::OnMapTimer);
}

void CDlgGetPicture::InitMap(const CSetting& setting) {
    const int mapType = setting.MapType();
    // Only a valid fix fills lon_, lat_, sector_ and speed_. Without one they stay empty, and the
    // speed line shows its label followed only by a space.
    if (scene_.gps.valid != 0) {
        double lon = scene_.gps.longitude;
        double lat = scene_.gps.latitude;
        // MapPosition adjusts lon and lat in place for the map type and the fix setting before
        // they are formatted.
        CGMap::MapPosition(mapType, setting.FixGps(), lon, lat);
        lon_ = CGMap::Coordinate(lon);
        lat_ = CGMap::Coordinate(lat);
        sector_ = CGMap::DirectionSector(scene_.gps.course);
        speed_ = CGMap::SpeedText(scene_.gps.speed, scene_.gps.speedUnit,
                                  setting.Read(keys::kSpeedUnit));
    }
    driverLine_->setText(UiText(kTextDriver) + scene_.DriverText());
    driverLine_->setAccessibleName(QStringLiteral("driver"));
    speedLine_->setText(UiText(kTextSpeed) + QLatin1Char(' ') + speed_);
    speedLine_->setAccessibleName(QStringLiteral("speed"));
    driverLine_->adjustSize();
    speedLine_->adjustSize();
    // Without a position the map opens where the map pane last was.
    const QString lon = lon_.isEmpty() ? setting.Read(keys::kLongitude) : lon_;
    const QString lat = lat_.isEmpty() ? setting.Read(keys::kLatitude) : lat_;
    // The timer starts only when Init succeeds; if it fails, no vehicle is ever placed.
    if (map_.Init(mapHost_, mapType, lon, lat, setting.Read(keys::kMapAddress))) {
        mapTimer_.start(kMapPollMs);
    }
}

void CDlgGetPicture::OnMapTimer() {
    // Each tick returns until the load completes. The timer then stops once, whether or not a
    // vehicle is placed.
    if (!map_.IsLoadComplete()) {
        return;
    }
    mapTimer_.stop();
    // Without a position the map stays at the fallback centre from the settings and shows no
    // vehicle.
    if (lon_.isEmpty() || lat_.isEmpty()) {
        return;
    }
    QString name = scene_.VehicleName();
    if (name.isEmpty()) {
        name = UiText(kTextVehicle);
    }
    const bool inserted = map_.InsertVehicle(name);
    CGMap::TipLines tip;
    // playSeconds is read as UTC, so the tip shows that clock time, e.g. "2020-01-02 03:04:05",
    // not a local one.
    tip.playTime = QDateTime::fromSecsSinceEpoch(scene_.playSeconds, QTimeZone::utc())
                       .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    tip.speed = speed_;
    // When status byte 5 is non-zero, the direction text of the sector is appended to the speed in
    // parentheses.
    if (scene_.status.bytes[5] != 0) {
        tip.speed += QStringLiteral("(%1)").arg(CGMap::DirectionText(sector_));
    }
    tip.secondary = scene_.DriverText();
    tip.longitude = lon_;
    tip.latitude = lat_;
    tip.status = CGMap::StatusTexts(scene_.status.bytes.data(),
                                    static_cast<int>(scene_.status.bytes.size()));
    map_.UpdateVehicle(lon_, lat_, sector_, speed_, CGMap::Tip(tip));
    // The vehicle is selected only when InsertVehicle reports that it was newly inserted; the map
    // is recentred in every case.
    if (inserted) {
        map_.SelectVehicle();
    }
    map_.SetCenter(lon_, lat_);
}

void CDlgGetPicture::recentre() {
    if (!lon_.isEmpty() && !lat_.isEmpty()) {
        map_.SetCenter(lon_, lat_);
    }
}

QString CDlgGetPicture::DriverLine() const {
    return driverLine_ != nullptr ? driverLine_->text() : QString();
}

QString CDlgGetPicture::SpeedLine() const {
    return speedLine_ != nullptr ? speedLine_->text() : QString();
}

void CDlgGetPicture::selectCapture(int index) {
    // Out-of-range indices are ignored. Boxes beyond the capture count are hidden, so they cannot
    // change the selection.
    if (index < 0 || index >= captures_.size()) {
        return;
    }
    selected_ = index;
    const QString bmp = Bmp(captures_.at(index));
    // selected_ still moves when the BMP is missing; the notes picture then keeps the previous
    // image.
    if (notes_ != nullptr && QFileInfo::exists(bmp)) {
        notes_->Picture()->SetPath(bmp);
    }
}

QSize CDlgGetPicture::FitScreen(QSize size) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    double w = size.width();
    double h = size.height();
    // Shrinks both sides by 10% steps, keeping the shape, until both are below 80% of the screen.
    // For example, 1000x800 on a 1280x720 screen has limits of 1024 and 576. The height goes 800,
    // 720, 648, 583.2, 524.88, giving 656x524.
    while (w >= screen.width() * 0.8 || h >= screen.height() * 0.8) {
        w *= 0.9;
        h *= 0.9;
    }
    return {static_cast<int>(w), static_cast<int>(h)};
}

void CDlgGetPicture::PlaceWithNotes() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Each window is capped at half the screen width so the pair fits side by side. The pair is
    // centred as one block, with the notes dialog flush against the page's right edge and given
    // the page's height.
    const int half = screen.width() / 2;
    const int pageWidth = std::min(width(), half);
    const int notesWidth = std::min(notes_->width(), half);
    const int h = height();
    resize(pageWidth, h);
    notes_->resize(notesWidth, h);
    const int left = screen.left() + (screen.width() - pageWidth - notesWidth) / 2;
    const int top = screen.top() + (screen.height() - h) / 2;
    move(left, top);
    notes_->move(left + pageWidth, top);
}

void CDlgGetPicture::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // placed_ limits this to the first show. The notes dialog is shown and placed before Lock, so
    // Lock records its position beside the page.
    if (mode_ == kSnapshotPage && !placed_) {
        placed_ = true;
        notes_->show();
        PlaceWithNotes();
        notes_->Lock();
    }
}

void CDlgGetPicture::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Relayout();
}

void CDlgGetPicture::Relayout() {
    if (mode_ == kPictureViewer) {
        viewer_->setGeometry(rect());
        return;
    }
    const int w = width();
    const int h = height();
    driverLine_->move(kMargin, 30);
    speedLine_->move(w / 2, 30);
    const QSize button = centre_->sizeHint();
    centre_->setGeometry(w - kMargin - button.width(), h - 30 - button.height(), button.width(),
                         button.height());
    hint_->adjustSize();
    hint_->move(kMargin, h - 30 - hint_->height());
    // n is capped at kBoxes, so only the first nine captures appear. SnapshotGrid derives the grid
    // height from its width and that count.
    const int gridWidth = std::max(0, w - 2 * kMargin);
    const int n = static_cast<int>(std::min<qsizetype>(captures_.size(), kBoxes));
    const QRect grid(kMargin, 40 + driverLine_->height(), gridWidth,
                     SnapshotGrid::ScreenHeight(gridWidth, n));
    const QVector<QRect> cells = SnapshotGrid::Cells(grid, SnapshotGrid::ShapeFor(n));
    for (int i = 0; i < kBoxes; ++i) {
        CWndImg* box = boxes_.at(static_cast<size_t>(i));
        // The i < cells.size() check also hides boxes when the grid shape yields fewer cells than
        // n.
        if (i < n && i < cells.size()) {
            box->setGeometry(cells.at(i));
            box->show();
        } else {
            box->hide();
        }
    }
    const int mapTop = grid.top() + grid.height() + kMargin;
    // The map fills the space from one margin below the grid down to 30 pixels above the centre
    // button, clamped at zero. MoveWnd follows so the map matches the resized host.
    mapHost_->setGeometry(kMargin, mapTop, gridWidth, std::max(0, centre_->y() - 30 - mapTop));
    map_.MoveWnd();
}

bool CDlgGetPicture::SaveSelectedAs(const QString& target) {
    if (selected_ < 0 || selected_ >= captures_.size()) {
        return false;
    }
    return SnapshotSave::Save(captures_.at(selected_), target);
}

void CDlgGetPicture::OnSaveAs() {
    // With no captures there is nothing to save.
    if (captures_.isEmpty()) {
        return;
    }
    const QString suggested = SnapshotSave::SuggestedName(QDateTime::currentDateTime(), selected_);
    QString selectedFilter = QStringLiteral("JPG File (*.jpg)");
    QFileDialog dialog(notes_, UiText(kTextNotesTitle), suggested,
                       QStringLiteral("JPG File (*.jpg);;BMP File(*.bmp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAccessibleName(QStringLiteral("save capture"));
    // Switching the filter changes the default suffix, so a typed name without a suffix gets the
    // matching one. The lambda holds the stack dialog by reference, which works because it only
    // fires during exec.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QLatin1String("bmp")) ? QStringLiteral("bmp")
                                                                      : QStringLiteral("jpg"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // The result of the save is dropped; no message is shown on failure.
    SaveSelectedAs(dialog.selectedFiles().constFirst());
}

bool CDlgGetPicture::CaptureMap() {
    // The previous capture is deleted only after the new one is saved, so a failed capture keeps
    // the old file and path.
    const QString path = folder_.NewName(QStringLiteral("gpsplayer"), QStringLiteral(".bmp"));
    if (path.isEmpty() || !MapCapture::Save(mapHost_, path)) {
        return false;
    }
    if (!mapCapture_.isEmpty()) {
        QFile::remove(mapCapture_);
    }
    mapCapture_ = path;
    return true;
}

PrintSheet CDlgGetPicture::Sheet() const {
    PrintSheet sheet;
    sheet.title = UiText(kTextTitle);
    sheet.notesTitle = UiText(kTextNotesTitle);
    sheet.driverLine = DriverLine();
    sheet.speedLine = SpeedLine();
    // In viewer mode the labels and map host are null, so these heights become 0.
    sheet.lineHeight = driverLine_ != nullptr ? driverLine_->height() : 0;
    for (const QString& base : captures_) {
        sheet.captures.push_back(Bmp(base));
    }
    sheet.mapCapture = mapCapture_;
    sheet.mapHeight = mapHost_ != nullptr ? mapHost_->height() : 0;
    // In viewer mode, and after done, notes_ is null, so the sheet carries no picture and no note
    // lines.
    if (notes_ != nullptr) {
        sheet.picture = notes_->Picture()->Path();
        sheet.pictureBox = notes_->Picture()->size();
        sheet.noteLines = notes_->NoteLines();
    }
    sheet.screenDpiX = logicalDpiX();
    sheet.screenDpiY = logicalDpiY();
    return sheet;
}

bool CDlgGetPicture::PrintTo(QPrinter& printer) {
    // The capture result is ignored. On failure the sheet uses the previous map capture, or none.
    CaptureMap();
    if (!CPrintWnd::Print(printer, Sheet())) {
        printer.abort();
        return false;
    }
    return true;
}

void CDlgGetPicture::OnPrint() {
    // The map is captured before the print dialog opens, so the print shows the map as it was when
    // Print was pressed.
    CaptureMap();
    QPrinter printer(QPrinter::HighResolution);
    // The printed sizes (title and note fonts) are set for a 600 dpi page.
    printer.setResolution(600);
    printer.setDocName(QStringLiteral("Print"));
    QPrintDialog dialog(&printer, notes_);
    dialog.setAccessibleName(QStringLiteral("print"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!CPrintWnd::Print(printer, Sheet())) {
        printer.abort();
    }
}

void CDlgGetPicture::done(int result) {
    if (mode_ == kSnapshotPage) {
        mapTimer_.stop();
        map_.Free();
        if (notes_ != nullptr) {
            notes_->hide();
            // deleteLater rather than delete, because done can run inside a signal emitted by the
            // notes dialog itself, through Escape or its close button.
            notes_->deleteLater();
            notes_ = nullptr;
        }
        // The captures and the map captures go with the page's folder.
        folder_.Remove();
        // The path is cleared because its file went away with the folder.
        mapCapture_.clear();
    }
    QDialog::done(result);
}

}  // namespace tv
