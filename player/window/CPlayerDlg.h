#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMainWindow>
#include <array>
#include <optional>

#include "player/models/Block28.h"
#include "player/models/FileInfo.h"
#include "player/models/GpsBlock.h"
#include "player/models/PeriodFile.h"
#include "player/models/SensorRecord.h"

class QAction;
class QMenu;

namespace tv {

class CAVFileFactory;
class CAVPlayer;
class CDlgDeviceSearch;
class CDlgPaneMap;
class CDlgConvert;
class CDlgPaneNav;
class CDlgPanePreview;
class CDlgPaneTrackInfo;
class CSetting;
class FileListRoutes;
class GpsExporter;
class ShortcutFilter;

// The main window: lays out the preview pane (upper left), the navigation pane (right) and the
// bottom pane, carries the menu, and routes what the panes tell each other; the panes do not
// know each other.
class CPlayerDlg : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kBottomHeight = 280;
    static constexpr int kNavWidth = 516;

    CPlayerDlg(CAVPlayer& player, CAVFileFactory& files, CSetting& setting,
               const QString& themeFolder, const QString& version, QWidget* parent = nullptr);
    ~CPlayerDlg() override;

    CDlgPanePreview* Preview() const { return preview_; }
    CDlgPaneNav* Navigation() const { return nav_; }
    CDlgPaneTrackInfo* Bottom() const { return bottom_; }
    CDlgPaneMap* MapPane() const { return mapPane_; }
    GpsExporter* GpsExport() const { return gpsExport_; }
    // The file lists and the bottom pane's tabs with their routes.
    FileListRoutes* Lists() const { return lists_; }
    CDlgConvert* Convert() const { return convert_; }
    bool FullScreenOn() const { return fullScreen_; }
    // The terminal information of the open recording (100 bytes; empty before the first open).
    const QByteArray& TerminalInfo() const { return terminalInfo_; }

    // Opens the command line's folder or file once the window is up; play starts the first
    // period of a folder.
    void OpenAtStart(const QString& folder, const QString& file, bool play);

  public slots:
    // File -> Open without the file dialog: reads the file's information off the GUI thread,
    // then opens it as the new playback.
    void openFile(const QString& path);
    // Opens a period (0x142B): add = false replaces the playback.
    void openPeriod(const QList<PeriodFile>& files, bool add);
    void closePlayback();
    void setFullScreen(bool on);
    // GPS export of the files (2 KML, 4 text).
    void exportGps(const QList<tv::PeriodFile>& files, int format);
    // Backup of the playing recording: the conversion dialog with the files that play.
    void backupPlaying();

  signals:
    // A file opened by the menu, after its information was read (tests wait for it).
    void fileOpened(const QString& path, bool ok);
    // Vehicle positions for the map of the navigation pane.
    void vehiclePosition(const tv::GpsBlock& block, quint64 microseconds);
    void sensorSample(const tv::SensorRecord& record, quint64 microseconds);
    // The first period of the command line's folder was searched (tests wait for it).
    void folderSearched(int files);
    // The user agreed to restart after a change of language or map type; the window closes.
    void restartRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void BuildMenu();
    void Relabel();
    void LayoutPanes();
    void OnOpen();
    void OnAbout();
    void OnSetup();
    void OnDeviceSearch();
    void OnFileInfo();
    void OnGpsBlock(const GpsBlock& block, quint64 microseconds);
    void OnSensor(const SensorRecord& record, quint64 microseconds);
    void OnBlock28(const Block28& block, quint64 microseconds);
    void OpenFolderPeriod(const QString& folder, bool play);
    void OnFolderSearched();

    CAVPlayer& player_;
    CAVFileFactory& files_;
    CSetting& setting_;
    QString version_;
    QWidget* panes_;
    CDlgPanePreview* preview_;
    CDlgPaneTrackInfo* bottom_;
    CDlgPaneNav* nav_;
    CDlgPaneMap* mapPane_;
    GpsExporter* gpsExport_;
    ShortcutFilter* shortcuts_;
    FileListRoutes* lists_ = nullptr;
    CDlgDeviceSearch* deviceSearch_ = nullptr;
    CDlgConvert* convert_ = nullptr;
    QFutureWatcher<std::optional<FileInfo>> infoWatcher_;
    QFutureWatcher<QList<PeriodFile>> searchWatcher_;
    QString pendingFile_;
    std::array<QAction*, 7> actions_{};
    std::array<QMenu*, 3> menus_{};
    GpsBlock lastGps_{};
    Block28 last28_{};
    bool has28_ = false;
    QByteArray terminalInfo_;
    QElapsedTimer unitRefresh_;
    bool fullScreen_ = false;
    bool wasMaximized_ = true;
};

}  // namespace tv
