#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <array>

#include <QList>

#include "player/models/Block28.h"
#include "player/models/FileInfo.h"
#include "player/models/GpsBlock.h"
#include "player/models/PeriodFile.h"
#include "player/models/PreviewLayout.h"

namespace tv {

class CAVPlayer;
class CDlgPaneView;
class CDlgPreviewCtrl;
class CSetting;

// The preview pane: nine channel windows in a split of 1, 2, 4 or 9 above the control bar, the
// table of open files (slot k is the file shown in window k, which is always channel k), the
// mouse modes (click zoom, mosaics, drag), picture-in-picture and snapshots.
class CDlgPanePreview : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWindows = 9;

    CDlgPanePreview(CAVPlayer& player, CSetting& setting, const QString& themeFolder,
                    QWidget* parent);
    ~CDlgPanePreview() override;

    CDlgPreviewCtrl* Bar() const { return bar_; }
    CDlgPaneView* View(int index) const { return views_.at(static_cast<size_t>(index)); }
    int WindowCount() const { return layout_.Count(); }
    int SelectedWindow() const { return layout_.Selected(); }
    int OpenChannels() const { return openCount_; }
    // The path shown in window k (empty when the window is free).
    QString SlotPath(int window) const;
    // The open files, in window order (empty when nothing is open): what Backup converts and
    // the map's export writes.
    QList<PeriodFile> PlaySet() const;
    // Windows on screen, in order.
    QVector<int> VisibleWindows() const;
    // The base names of the last snapshot's captures (each with ".bmp" and ".jpg"), in the
    // snapshot page's own folder: they are gone once the page has closed.
    QStringList LastSnapshot() const { return lastSnapshot_; }
    int PipWindow() const { return pipWindow_; }
    void Relabel();

  public slots:
    // Opens a period as a new playback (add = false) or adds its files to the open one.
    void openPeriod(const QList<PeriodFile>& files, bool add);
    // Closes the playback and frees every window.
    void closePlayback();
    void selectWindow(int window);
    void toggleAlone(int window);
    void setWindowCount(int count);
    void snapshot();
    // The full-screen state as the main window applies it: the bar is off screen meanwhile.
    void setFullScreen(bool on);

  signals:
    // A channel's file has ended (the file list moves on).
    void channelEnded(int channel);
    // The first channel's file of a new playback, for the bottom pane (start 0: none).
    void firstFileInfo(const tv::FileInfo& info);
    // The terminal information of a new or extended playback (100 bytes).
    void terminalInfo(const QByteArray& info);
    void fullScreenRequested(bool on);
    void nextPeriodRequested();
    void priorPeriodRequested();
    void clockTicked(quint64 microseconds, bool backward);
    void snapshotTaken(const QStringList& files);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Slot {
        QString path;
        int channel = -1;
        int kind = 0;
    };

    void Relayout();
    void ReturnPip();
    void SetSelected(int window);
    void OnChannelEnded(int channel);
    void OnStopped();
    void OnEscape();
    void OnShowAlone(int window);
    void OnMousePress(QPoint global);
    void OnMouseMove(QPoint global, bool leftHeld);
    void OnMouseRelease(QPoint global);
    void OnWheel(int delta, QPoint global);
    void OnDrag(int command, QPoint global);
    void OnFilmMode(int mode);
    void OnClickMode(int mode);
    void OnMosaicMode(bool on);
    void ShowCurrentFileInfo();
    void OnSelectionChanged();
    void OnPeriodOpened(const FileInfo& current, const QByteArray& terminal, const FileInfo& first,
                        bool added);
    void FinishMosaic();
    QPoint Permille(QPoint global) const;
    QRect WindowArea() const;

    CAVPlayer& player_;
    CSetting& setting_;
    std::array<CDlgPaneView*, kWindows> views_{};
    CDlgPreviewCtrl* bar_;
    std::array<Slot, kWindows> slots_{};
    int openCount_ = 0;
    PreviewLayout layout_;
    int pipWindow_ = -1;
    bool pip_ = false;
    int clickMode_ = 0;
    bool mosaic_ = false;
    bool mosaicHeld_ = false;
    bool mosaicPending_ = false;
    bool mosaicValid_ = false;
    QPoint mosaicStart_;
    bool snapshotBusy_ = false;
    bool fullScreen_ = false;
    QStringList lastSnapshot_;
    GpsBlock lastGps_{};
    Block28 last28_{};
};

}  // namespace tv
