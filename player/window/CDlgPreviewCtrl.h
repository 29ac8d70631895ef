#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <map>

#include <QList>

#include "player/models/FileInfo.h"
#include "player/models/PeriodFile.h"

class QComboBox;
class QLabel;

namespace tv {

class CAVPlayer;
class CImageButton;
class CSetting;
class CStaticProgress;

// The control bar under the channel windows: the playback buttons, speed, times, progress,
// volume and the three lists. It drives the playback object directly and asks the preview pane
// (its owner) for everything that concerns the channel windows through its signals.
class CDlgPreviewCtrl : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 80;

    CDlgPreviewCtrl(CAVPlayer& player, CSetting& setting, const QString& themeFolder,
                    QWidget* parent);

    // Labels and tooltips in the current language.
    void Relabel();
    QString SpeedText() const;
    QString ClockText() const;
    int ProgressPosition() const;
    int WindowCountChoice() const;
    bool FullScreen() const { return fullScreen_; }
    bool MosaicMode() const { return mosaic_; }
    int ClickMode() const { return clickMode_; }
    bool PictureInPicture() const { return pip_; }
    int Volume() const { return volume_; }
    bool SoundOn() const { return soundOn_; }
    int ZoomFactor(int channel) const;
    int MirrorMode(int channel) const;

  public slots:
    // A period was opened (new or extended): remembered for Play, times shown, timer started.
    void onPeriodOpened(const QList<PeriodFile>& files, bool added);
    // The current channel's file (selection or open); an empty one clears the times.
    void setFileInfo(const FileInfo& info);
    // Keyboard shortcut from the shortcut table (Qt key code).
    void onShortcut(int key);
    // Zoom at a point in thousandths of the current channel window (1 in, 2 out).
    void zoomAt(int mode, QPoint permille);
    // Stops the playback as the stop button does.
    void stop();
    // Sets the window count list without acting on it (after an open chose the count).
    void showWindowCount(int count);
    // Leaves full screen (the main window did it on its own, e.g. on Esc).
    void setFullScreen(bool on);
    // Sets the mosaic mode from the preview pane (Esc there).
    void setMosaicMode(bool on);
    // Refills the split-screen list for the current channel's file kind (0 hides it).
    void setSplitKind(int kind);
    // Resets the per-channel mirror and zoom states.
    void resetChannelStates();

  signals:
    void replayRequested(const QList<PeriodFile>& files);
    void stopped();
    void fullScreenToggled(bool on);
    void snapshotRequested();
    void nextPeriodRequested();
    void priorPeriodRequested();
    void mosaicModeChanged(bool on);
    void clickModeChanged(int mode);
    void pictureInPictureChanged(bool on);
    void windowCountChosen(int count);
    void showAloneRequested(int window);
    void escapeUnhandled();
    // Once a second while a playback is open: the group clock and the play direction.
    void clockTicked(quint64 microseconds, bool backward);

  private:
    CImageButton* AddButton(const QString& word);
    void BuildLists();
    void OnTimer();
    void ShowSpeed();
    void ShowPlayImages();
    void OnPlay();
    void OnMirror();
    void OnMosaic();
    void OnClickZoom(int mode);
    void OnSound();
    void OnSoundChannel(int index);
    void OnSplit(int index);
    void OnProgressSet(int position);
    void OnVolumeSet(int position);
    void OnFullScreen();

    CAVPlayer& player_;
    CSetting& setting_;
    QString theme_;
    std::map<QString, CImageButton*> buttons_;
    QLabel* startLabel_;
    QLabel* endLabel_;
    QLabel* clockLabel_;
    QLabel* speedLabel_;
    CStaticProgress* progress_;
    CStaticProgress* volumeBar_;
    QComboBox* windowCount_;
    QComboBox* soundChannel_;
    QComboBox* split_;
    QTimer timer_;

    std::array<int, 10> mirror_{};
    std::array<int, 10> zoom_{};
    bool mosaic_ = false;
    int clickMode_ = 0;
    bool pip_ = false;
    bool soundOn_ = true;
    int volume_ = 50;
    bool fullScreen_ = false;
    bool playEnabled_ = false;
    QList<PeriodFile> lastPeriod_;
    qint64 fileLengthMs_ = 0;
};

}  // namespace tv
