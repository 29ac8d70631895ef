/*
 * Creates the recordings and converted file lists, puts them into navigation tabs 0 and 2, and
 * connects them to the window, the player and the bottom pane's tabs. Only the recordings list
 * feeds the timeline tab and the curves. Requests from the preview and navigation panes go to
 * active_, which becameActive switches between the two lists. An event filter on the main window
 * refuses to close it while either list cannot close.
 */
#include "FileListRoutes.h"

#include <QCloseEvent>
#include <QDir>
#include <QTabWidget>

#include "CDlgPaneFilelist.h"
#include "CDlgPaneNav.h"
#include "CDlgPanePreview.h"
#include "CDlgPaneTrackInfo.h"
#include "CDlgTrackTime.h"
#include "CPlayerDlg.h"
#include "TrackInfoTabs.h"
#include "player/app/CSetting.h"
#include "player/app/SettingKeys.h"
#include "player/app/UiText.h"
#include "player/dialogs/CDlgMsgTip.h"
#include "player/playback/CAVPlayer.h"

namespace tv {

namespace {
// Microseconds per second.
constexpr qint64 kMicro = 1000000;
constexpr int kTextSearchRunning = 10035;
constexpr int kLabelWidth = 100;
constexpr int kShortLabelWidth = 80;

// Puts the pane in place of the navigation tab's placeholder page.
void ReplacePage(QTabWidget* tabs, int index, QWidget* page) {
    // The tab keeps its text. The placeholder is deleted through deleteLater, which waits until
    // control returns to the event loop.
    QWidget* old = tabs->widget(index);
    const QString text = tabs->tabText(index);
    tabs->removeTab(index);
    tabs->insertTab(index, page, text);
    if (old != nullptr) {
        old->deleteLater();
    }
}
}  // namespace

// The recordings list opens the command-line folder when one was given, otherwise the last folder.
FileListRoutes::FileListRoutes(CPlayerDlg& window, CAVPlayer& player, CSetting& setting,
                               const QString& themeFolder)
    : QObject(&window),
      window_(window),
      player_(player),
      setting_(setting),
      recordings_(new CDlgPaneFilelist(CDlgPaneFilelist::Mode::Recordings,
                                       setting.CommandLineFolder().isEmpty()
                                           ? setting.LastFolder()
                                           : setting.CommandLineFolder())),
      converted_(new CDlgPaneFilelist(CDlgPaneFilelist::Mode::Converted, setting.LastAviFolder())),
      tabs_(new TrackInfoTabs(window.Bottom()->Tabs(), this)),
      active_(recordings_) {
    QTabWidget* nav = window.Navigation()->Tabs();
    ReplacePage(nav, 0, recordings_);
    ReplacePage(nav, 2, converted_);
    // Makes the recordings list the visible tab.
    nav->setCurrentIndex(0);
    RouteList(recordings_, true);
    RouteList(converted_, false);

    CDlgTrackTime* time = tabs_->Time();
    // Only the recordings list drives the timeline and the curves.
    connect(recordings_, &CDlgPaneFilelist::searchStarting, time, &CDlgTrackTime::clear);
    connect(recordings_, &CDlgPaneFilelist::daysFound, time, &CDlgTrackTime::setDays);
    connect(recordings_, &CDlgPaneFilelist::dayChosen, time, &CDlgTrackTime::moveToDay);
    connect(recordings_, &CDlgPaneFilelist::recordingsFound, time, &CDlgTrackTime::addRecordings);
    connect(recordings_, &CDlgPaneFilelist::shownRowsChanged, time, &CDlgTrackTime::setShownRows);
    connect(recordings_, &CDlgPaneFilelist::listEmptied, tabs_, &TrackInfoTabs::clearCurves);
    connect(recordings_, &CDlgPaneFilelist::vehicleData, tabs_, &TrackInfoTabs::addVehicleData);
    connect(recordings_, &CDlgPaneFilelist::infoPassRunning, tabs_,
            &TrackInfoTabs::infoPassRunning);
    connect(recordings_, &CDlgPaneFilelist::playSetStart, tabs_, &TrackInfoTabs::setPlaySetStart);
    connect(recordings_, &CDlgPaneFilelist::eventFound, tabs_, &TrackInfoTabs::addEvent);
    // Day choices run both ways: the timeline's choice selects a day in the list, and the list's
    // choice moves the timeline.
    connect(time, &CDlgTrackTime::dayChosen, recordings_, &CDlgPaneFilelist::selectDay);
    connect(tabs_, &TrackInfoTabs::playAt, recordings_, &CDlgPaneFilelist::playAt);

    CDlgPanePreview* preview = window.Preview();
    connect(window.Navigation(), &CDlgPaneNav::channelEndedForList, this,
            [this](int channel) { active_->channelEnded(channel); });
    connect(preview, &CDlgPanePreview::nextPeriodRequested, this,
            [this] { active_->followingPeriod(); });
    connect(preview, &CDlgPanePreview::priorPeriodRequested, this,
            [this] { active_->precedingPeriod(); });
    connect(preview, &CDlgPanePreview::clockTicked, this,
            [this](quint64 microseconds, bool backward) {
                // Microseconds are truncated to seconds, so 3999999 becomes 3; continueAt receives
                // true when playing forward.
                const auto seconds = static_cast<qint64>(microseconds / kMicro);
                active_->continueAt(seconds, !backward);
                tabs_->setPlayPosition(seconds);
            });
    connect(&window, &CPlayerDlg::vehiclePosition, tabs_, &TrackInfoTabs::currentPosition);
    connect(&window, &CPlayerDlg::sensorSample, tabs_, &TrackInfoTabs::currentSensor);
    tabs_->setSpeedUnit(setting_.ReadInt(keys::kSpeedUnit.section, keys::kSpeedUnit.key,
                                         keys::kSpeedUnit.fallback));
    // The second language's labels are shorter.
    tabs_->SetLabelWidth(setting_.Read(keys::kLanguage) == 2 ? kShortLabelWidth : kLabelWidth);
    // The slider images lie beside the theme folders.
    tabs_->SetImageFolders(themeFolder,
                           QDir::cleanPath(themeFolder + QStringLiteral("/../slider")) + '/');
    // Watches the window's close events; see eventFilter.
    window.installEventFilter(this);
}

void FileListRoutes::RouteList(CDlgPaneFilelist* list, bool recordingList) {
    connect(list, &CDlgPaneFilelist::closePlayback, &window_, [this, list] {
        window_.closePlayback();
        list->setPlaybackOpen(false);  // also when it is not the active list
    });
    connect(list, &CDlgPaneFilelist::openPlaySet, &window_,
            [this](const PlaySet& set, bool add) { window_.openPeriod(set.files, add); });
    // The list emits seconds then channel; the player takes channel then seconds.
    connect(list, &CDlgPaneFilelist::seek, this,
            [this](int seconds, int channel) { player_.Seek(channel, seconds); });
    connect(list, &CDlgPaneFilelist::gpsExportRequested, &window_, &CPlayerDlg::exportGps);
    connect(list, &CDlgPaneFilelist::showMap, this,
            [this] { window_.Navigation()->Tabs()->setCurrentIndex(1); });
    connect(list, &CDlgPaneFilelist::becameActive, this, [this, list] {
        // The list that was active is told its playback is gone. A list that becomes active again
        // keeps its state.
        if (active_ != list) {
            active_->setPlaybackOpen(false);
        }
        active_ = list;
    });
    connect(list, &CDlgPaneFilelist::locationSearched, this,
            [this, recordingList](const QString& folder) {
                // Each list stores its own folder: the recordings list as the last folder, the
                // converted list as the last AVI folder.
                if (recordingList) {
                    setting_.SaveLastFolder(folder);
                } else {
                    setting_.SaveLastAviFolder(folder);
                }
            });
}

void FileListRoutes::Relabel() {
    recordings_->Relabel();
    converted_->Relabel();
    tabs_->Relabel();
}

bool FileListRoutes::eventFilter(QObject* watched, QEvent* event) {
    // Closing waits for the searches: their worker threads read the card meanwhile.
    if (watched == &window_ && event->type() == QEvent::Close &&
        (!recordings_->CanClose() || !converted_->CanClose())) {
        // The close is ignored and returning true keeps the event from the window, so it stays
        // open and the user is shown the reason.
        event->ignore();
        CDlgMsgTip::Ask(&window_, UiText(kTextSearchRunning), CDlgMsgTip::kKindOk);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tv
