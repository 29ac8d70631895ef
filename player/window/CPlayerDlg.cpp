/*
 * Hosts the preview, bottom and navigation panes in a central widget without a layout; an event
 * filter repositions them on each resize. The constructor wires each pane's signals to the pane
 * that acts on them, and FileListRoutes adds the file-list routes. Reading a file's information
 * and searching a folder run on worker threads, and their results return on the GUI thread through
 * two future watchers. GPS and block-28 data from the player are cached here and passed on to the
 * bottom pane, the map and listeners.
 */
#include "CPlayerDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "CDlgPaneFilelist.h"
#include "CDlgPaneNav.h"
#include "CDlgPanePreview.h"
#include "CDlgPaneTrackInfo.h"
#include "CDlgPreviewCtrl.h"
#include "FileListRoutes.h"
#include "FolderSearch.h"
#include "ShortcutFilter.h"
#include "TrackInfoTabs.h"
#include "player/app/CLangMgr.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/convert/CDlgConvert.h"
#include "player/devices/CDlgDeviceSearch.h"
#include "player/dialogs/CDlgAbout.h"
#include "player/map/CDlgMap.h"
#include "player/map/CDlgPaneMap.h"
#include "player/map/GpsExporter.h"
#include "player/playback/CAVFileFactory.h"
#include "player/playback/CAVPlayer.h"
#include "player/setup/CDlgSystemSetup.h"

namespace tv {

namespace {

// The Action values index both actions_ and kActionTexts, which list texts in the same order;
// kCount is the number of actions that receive a text.
enum Action { kOpen, kExit, kSetup, kMapping, kAbout, kCount };
constexpr int kActionTexts[] = {2001, 2002, 2041, 21116, 2061};
// One text per menu, in the file, tools, help order that BuildMenu creates them.
constexpr int kMenuTexts[] = {2000, 2020, 2060};
constexpr int kTextCaption = 10208;

}  // namespace

CPlayerDlg::CPlayerDlg(CAVPlayer& player, CAVFileFactory& files, CSetting& setting,
                       const QString& themeFolder, const QString& version, QWidget* parent)
    : QMainWindow(parent),
      player_(player),
      files_(files),
      setting_(setting),
      version_(version),
      panes_(new QWidget(this)) {
    setAccessibleName(QStringLiteral("main window"));
    panes_->setAccessibleName(QStringLiteral("panes"));
    setCentralWidget(panes_);
    // Created in this order: preview, bottom, navigation.
    preview_ = new CDlgPanePreview(player_, setting_, themeFolder, panes_);
    bottom_ = new CDlgPaneTrackInfo(panes_);
    nav_ = new CDlgPaneNav(panes_);
    mapPane_ = new CDlgPaneMap(setting_, nav_);
    nav_->SetMapPage(mapPane_);
    gpsExport_ = new GpsExporter(setting_, this);
    // The central widget has no layout, so this filter is what runs LayoutPanes on every resize.
    panes_->installEventFilter(this);

    // Routes of the window messages: each pane's signal to the pane that acts on it.
    connect(preview_, &CDlgPanePreview::channelEnded, nav_, &CDlgPaneNav::onChannelEnded);
    connect(preview_, &CDlgPanePreview::firstFileInfo, bottom_, [this](const FileInfo& info) {
        // startUs is in microseconds and is truncated to whole seconds, so 1500000 becomes 1.
        bottom_->setPlaybackFile(static_cast<qint64>(info.startUs / 1000000), info.lengthMs);
    });
    connect(preview_, &CDlgPanePreview::terminalInfo, this,
            [this](const QByteArray& info) { terminalInfo_ = info; });
    connect(preview_, &CDlgPanePreview::fullScreenRequested, this, &CPlayerDlg::setFullScreen);
    // A stopped playback reports an empty first file: the map's track goes with it.
    connect(preview_, &CDlgPanePreview::firstFileInfo, mapPane_->Map(),
            [this](const FileInfo& info) {
                if (info.startUs == 0) {
                    mapPane_->Map()->playbackClosed();
                }
            });
    connect(mapPane_->Map(), &CDlgMap::exportRequested, this,
            [this](int format) { exportGps(preview_->PlaySet(), format); });
    // Queued, so the close runs only after the map's signal handler has returned.
    connect(mapPane_->Map(), &CDlgMap::restartRequested, this, &QWidget::close,
            Qt::QueuedConnection);
    connect(&player_, &CAVPlayer::gpsBlock, this, &CPlayerDlg::OnGpsBlock);
    connect(&player_, &CAVPlayer::sensorRecord, this, &CPlayerDlg::OnSensor);
    connect(&player_, &CAVPlayer::block28, this, &CPlayerDlg::OnBlock28);
    connect(&infoWatcher_, &QFutureWatcher<std::optional<FileInfo>>::finished, this,
            &CPlayerDlg::OnFileInfo);
    connect(&searchWatcher_, &QFutureWatcher<QList<PeriodFile>>::finished, this,
            &CPlayerDlg::OnFolderSearched);

    // Built after the preview, bottom and navigation panes because it reads them from this window
    // and swaps its lists into the navigation tabs.
    lists_ = new FileListRoutes(*this, player_, setting_, themeFolder);
    convert_ = new CDlgConvert(files_, setting_, this);
    for (CDlgPaneFilelist* list : {lists_->Recordings(), lists_->Converted()}) {
        connect(list, &CDlgPaneFilelist::backup, this, [this](const RecordingPtr& recording) {
            convert_->Present();
            convert_->LoadRecord(*recording);
        });
    }

    shortcuts_ = new ShortcutFilter(this, preview_->Bar());
    // Installed application-wide so shortcuts reach the bar whatever widget has focus; the
    // destructor removes it.
    qApp->installEventFilter(shortcuts_);

    BuildMenu();
    // Must follow BuildMenu: until then menus_ and actions_ hold null pointers.
    Relabel();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two thirds of the primary screen plus 50 pixels of height; a 1920x1080 area gives 1280x770.
    resize(screen.width() * 2 / 3, screen.height() * 2 / 3 + 50);
    setMinimumSize(640, 480);
    // Invalidated so the first GPS block sets the speed unit at once.
    unitRefresh_.invalidate();
}

CPlayerDlg::~CPlayerDlg() {
    qApp->removeEventFilter(shortcuts_);
}

void CPlayerDlg::BuildMenu() {
    QMenu* file = menuBar()->addMenu(QString());
    QMenu* tools = menuBar()->addMenu(QString());
    QMenu* help = menuBar()->addMenu(QString());
    menus_ = {file, tools, help};
    // Entries start without text; Relabel fills them and does so again on each language change.
    actions_[kOpen] = file->addAction(QString(), this, &CPlayerDlg::OnOpen);
    actions_[kOpen]->setShortcut(QKeySequence::Open);
    actions_[kExit] = file->addAction(QString(), this, &QWidget::close);
    actions_[kSetup] = tools->addAction(QString(), this, &CPlayerDlg::OnSetup);
    actions_[kMapping] = tools->addAction(QString(), this, &CPlayerDlg::OnDeviceSearch);
    actions_[kAbout] = help->addAction(QString(), this, &CPlayerDlg::OnAbout);
}

void CPlayerDlg::backupPlaying() {
    std::vector<CDlgConvert::SourceFile> files;
    qint64 recordStart = 0;
    // Files whose information cannot be read are skipped. Times are in microseconds: a start at
    // 100 s with a length of 2500 ms gives 100000000 to 102500000.
    for (const PeriodFile& file : preview_->PlaySet()) {
        const std::optional<FileInfo> info = player_.GetFileInfo(file.channel);
        if (!info) {
            continue;
        }
        const qint64 start = info->start.toSecsSinceEpoch();
        // The first kept file seeds the minimum; otherwise the initial 0 would always win.
        recordStart = files.empty() ? start : std::min(recordStart, start);
        files.push_back(CDlgConvert::SourceFile{
            file, start * 1000000, start * 1000000 + static_cast<qint64>(info->lengthMs) * 1000});
    }
    convert_->Present();
    convert_->LoadFiles(files, recordStart);
}

void CPlayerDlg::Relabel() {
    setWindowTitle(UiText(kTextCaption));
    for (int i = 0; i < 3; ++i) {
        menus_[static_cast<size_t>(i)]->setTitle(UiText(kMenuTexts[i]));
    }
    for (int i = 0; i < kCount; ++i) {
        actions_[static_cast<size_t>(i)]->setText(UiText(kActionTexts[i]));
    }
    nav_->Relabel();
    preview_->Relabel();
    lists_->Relabel();
    convert_->Relabel();
}

bool CPlayerDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panes_ && event->type() == QEvent::Resize) {
        LayoutPanes();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CPlayerDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Relabel();
    }
    QMainWindow::changeEvent(event);
}

void CPlayerDlg::LayoutPanes() {
    const QRect r = panes_->rect();
    // In full screen the other panes are hidden and the preview takes the whole area.
    if (fullScreen_) {
        preview_->setGeometry(r);
        return;
    }
    // The bottom pane spans the full width and the navigation pane sits on the right above it. For
    // a 1200x900 area, bottomTop is 620 and navLeft is 684: the preview is 684x620, navigation
    // 516x620 and bottom 1200x280. An area narrower than kNavWidth leaves the preview zero wide.
    const int bottomTop = std::max(0, r.height() - kBottomHeight);
    const int navLeft = std::max(0, r.width() - kNavWidth);
    bottom_->setGeometry(0, bottomTop, r.width(), r.height() - bottomTop);
    nav_->setGeometry(navLeft, 0, r.width() - navLeft, bottomTop);
    preview_->setGeometry(0, 0, navLeft, bottomTop);
}

void CPlayerDlg::setFullScreen(bool on) {
    // A repeated request returns here, so wasMaximized_ is not overwritten while already in full
    // screen.
    if (on == fullScreen_) {
        return;
    }
    fullScreen_ = on;
    if (on) {
        wasMaximized_ = isMaximized();
        menuBar()->hide();
        nav_->hide();
        bottom_->hide();
        showFullScreen();
    } else {
        menuBar()->show();
        nav_->show();
        bottom_->show();
        if (wasMaximized_) {
            showMaximized();
        } else {
            showNormal();
        }
    }
    preview_->setFullScreen(on);
    // Lays out explicitly, because the layout rule changes with fullScreen_ even if panes_ keeps
    // its size.
    LayoutPanes();
}

void CPlayerDlg::OnSetup() {
    const ProgramFolders& folders = setting_.Folders();
    // The dialog is modal and local; its connections end when it is destroyed.
    CLangMgr languages(folders.ProgramFolder(), folders.WritableFolder());
    CDlgSystemSetup dialog(setting_, languages, this);
    connect(&dialog, &CDlgSystemSetup::speedUnitChanged, bottom_, &CDlgPaneTrackInfo::setSpeedUnit);
    connect(&dialog, &CDlgSystemSetup::speedUnitChanged, lists_->Tabs(),
            &TrackInfoTabs::setSpeedUnit);
    connect(&dialog, &CDlgSystemSetup::restartRequested, this, [this] {
        emit restartRequested();
        // Closed once the dialog has returned, as a posted close would.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    dialog.exec();
}

void CPlayerDlg::OnDeviceSearch() {
    // Created once, hidden, and kept with its search and mounts until the window goes.
    if (deviceSearch_ == nullptr) {
        // Created on first use only; later calls just show and raise the same dialog.
        deviceSearch_ = new CDlgDeviceSearch(setting_, CDlgDeviceSearch::kSearchPort, this);
        connect(deviceSearch_, &CDlgDeviceSearch::openFolder, this,
                [this](const QString& folder) { lists_->Recordings()->SearchLocation(folder); });
        deviceSearch_->adjustSize();
        // Centred over the main window.
        deviceSearch_->move(geometry().center() - deviceSearch_->rect().center());
    }
    deviceSearch_->show();
    deviceSearch_->raise();
}

void CPlayerDlg::OnOpen() {
    const QString path =
        QFileDialog::getOpenFileName(this, UiText(kActionTexts[kOpen]), QString(),
                                     QStringLiteral("AVI (*.avi);;(All Files) (*)"));
    if (!path.isEmpty()) {
        openFile(path);
    }
}

void CPlayerDlg::openFile(const QString& path) {
    // Only one read runs at a time; a call while one runs is dropped and emits no fileOpened.
    if (infoWatcher_.isRunning()) {
        return;
    }
    pendingFile_ = path;
    // The task holds a pointer to the factory and a copy of the path, so the factory must outlive
    // it.
    const CAVFileFactory* files = &files_;
    // Opening a file to read its information touches the disk: not on the GUI thread.
    infoWatcher_.setFuture(QtConcurrent::run([files, path] { return files->ReadFileInfo(path); }));
}

void CPlayerDlg::OnFileInfo() {
    const std::optional<FileInfo> info = infoWatcher_.result();
    // pendingFile_ names the path whose information the watcher just delivered.
    const QString path = pendingFile_;
    // A failed read reports false and leaves the current playback untouched.
    if (!info) {
        emit fileOpened(path, false);
        return;
    }
    // The old playback is closed before the file opens with add set, so the file alone plays.
    closePlayback();
    // Saved with a trailing slash.
    setting_.SaveLastFolder(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    openPeriod({PeriodFile{path, 0, 0}}, true);
    emit fileOpened(path, true);
}

void CPlayerDlg::openPeriod(const QList<PeriodFile>& files, bool add) {
    preview_->openPeriod(files, add);
}

void CPlayerDlg::closePlayback() {
    preview_->closePlayback();
    // The list that played the period no longer shows it as playing.
    lists_->Active()->setPlaybackOpen(false);
}

void CPlayerDlg::OnAbout() {
    CDlgAbout about(version_, this);
    about.exec();
}

void CPlayerDlg::OnGpsBlock(const GpsBlock& block, quint64 microseconds) {
    lastGps_ = block;
    // A speedUnit of 2 is kept and any other value becomes 1. Speed arrives in hundredths, so 5230
    // shows as 52.3.
    const int unit = block.speedUnit == 2 ? 2 : 1;
    bottom_->setVehicleSpeed(static_cast<qint64>(microseconds / 1000000), block.speed / 100.0,
                             unit);
    // The unit is pushed at most once per CarTimeout milliseconds; the first block always pushes
    // it because the timer starts invalid.
    if (!unitRefresh_.isValid() || unitRefresh_.elapsed() >= setting_.CarTimeout()) {
        bottom_->setSpeedUnit(unit);
        unitRefresh_.start();
    }
    emit vehiclePosition(block, microseconds);
    // has28_ stays false until a block 28 arrives, so the map can tell last28_ apart from its
    // default.
    mapPane_->Map()->showPosition(
        block, CDlgMap::Playback{terminalInfo_, last28_, has28_, player_.GetClock()});
}

void CPlayerDlg::exportGps(const QList<PeriodFile>& files, int format) {
    // Format 4 selects text output; any other value selects KML.
    gpsExport_->Export(files, format == 4 ? CGpsExport::Format::Text : CGpsExport::Format::Kml);
}

void CPlayerDlg::OnSensor(const SensorRecord& record, quint64 microseconds) {
    emit sensorSample(record, microseconds);
}

void CPlayerDlg::OnBlock28(const Block28& block, quint64 /*microseconds*/) {
    last28_ = block;
    has28_ = true;
}

void CPlayerDlg::OpenAtStart(const QString& folder, const QString& file, bool play) {
    // A file takes precedence over a folder.
    if (!file.isEmpty()) {
        openFile(file);
    } else if (!folder.isEmpty()) {
        OpenFolderPeriod(folder, play);
    }
}

void CPlayerDlg::OpenFolderPeriod(const QString& folder, bool play) {
    setting_.SaveLastFolder(folder);
    // The folder is saved even when nothing plays; a search that is already running blocks a
    // second one.
    if (!play || searchWatcher_.isRunning()) {
        return;
    }
    // The search walks the card: not on the GUI thread.
    searchWatcher_.setFuture(
        QtConcurrent::run([folder] { return FolderSearch::FirstPeriod(folder); }));
}

void CPlayerDlg::OnFolderSearched() {
    const QList<PeriodFile> first = searchWatcher_.result();
    // An empty search opens nothing, but folderSearched is still emitted with 0.
    if (!first.isEmpty()) {
        openPeriod(first, false);
    }
    emit folderSearched(static_cast<int>(first.size()));
}

}  // namespace tv
