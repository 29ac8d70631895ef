#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

#include "player/models/Block28.h"
#include "player/models/FileInfo.h"
#include "player/models/GpsBlock.h"
#include "player/models/PeriodFile.h"
#include "player/models/SensorRecord.h"
#include "player/playback/CallbackQueue.h"
#include "player/playback/GpsChannelChooser.h"

namespace tv {

class CAVFileFactory;
class CSetting;
class PasswordPrompt;
class WindowMessageFilter;
struct PlaybackGroup;

// The playback of the recording period on screen. Runs on the GUI thread; the library's end and
// information-frame callbacks only queue copies, which come out as signals on the GUI thread.
class CAVPlayer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMinRate = -6;
    static constexpr int kMaxRate = 6;
    static constexpr int kChannels = 10;
    // Message number of the picture-size notice on the notice window.
    static constexpr quint32 kPictureSizeMessage = 0x3421;

    enum class FrameMode { Forward = 0, Backward = 1, KeyFramesForward = 2 };
    enum class Step { BackToKeyFrame = 1, Forward = 2 };
    enum class OpenResult {
        Opened,
        Failed,         // nothing was open, or the new period did not open: nothing is open
        PlaybackEnded,  // adding channels failed and closed the open period: do as Stop does
    };

    // What the control bar and the preview pane contribute to an open.
    struct OpenOptions {
        int selectedChannel = 0;  // channel of the preview's selected window
        bool soundOn = false;     // the control bar's sound switch
        int volume = 50;
    };

    CAVPlayer(const CAVFileFactory& factory, CSetting& setting, QObject* parent = nullptr);
    ~CAVPlayer() override;
    CAVPlayer(const CAVPlayer&) = delete;
    CAVPlayer& operator=(const CAVPlayer&) = delete;

    void SetPasswordPrompt(PasswordPrompt* prompt) { prompt_ = prompt; }
    // The window that receives the picture-size notice (0: none); taken at the next open.
    void SetNoticeWindow(quintptr window) { noticeWindow_ = window; }

    // Opens the files as a new period (replacing the open one) or adds them to the open one.
    // windows[i] is the native window of files[i].
    OpenResult OpenPeriod(const QList<PeriodFile>& files, const QList<quintptr>& windows, bool add,
                          const OpenOptions& options);
    void Close();
    bool IsOpen() const;
    // An open is reading the files (the GUI thread meanwhile takes no user input).
    bool Opening() const { return opening_; }
    // The channels of the open period that have not ended, in channel order.
    QList<int> OpenChannels() const;

    bool TogglePause();
    bool IsPaused() const { return paused_; }
    int Faster();
    int Slower();
    int Rate() const { return rate_; }
    FrameMode ToggleBackward();
    FrameMode ToggleKeyFramesOnly();
    FrameMode CurrentFrameMode() const { return frameMode_; }
    void StepFrame(Step direction);
    // channel -1: the current channel.
    void Seek(int channel, int seconds);
    void SeekPermille(int permille);
    // Milliseconds from the channel's first frame; 0 when nothing is open.
    int GetPlayTime(int channel = -1) const;
    // The clock in microseconds since 1970; 0 when nothing is open.
    quint64 GetClock() const;
    std::optional<FileInfo> GetFileInfo(int channel = -1) const;
    // The terminal information of the channel (100 bytes); empty when nothing is open.
    QByteArray GetTerminalInfo(int channel = -1) const;

    void SelectChannel(int channel);
    int CurrentChannel() const { return currentChannel_; }
    bool ToggleEfficient();
    // The saved "EFFICIENT" at start-up: written back and applied to an open playback.
    void SetEfficient(bool efficient);
    bool Efficient() const { return efficient_; }

    // The sound channel chosen in the control bar; -1: the sound follows the current channel.
    void SetSoundChannel(int channel) { soundChoice_ = channel; }
    void PlaySound(int channel);
    void SoundOff();
    bool SoundOn() const { return soundOn_; }
    int SoundChannel() const { return soundChannel_; }
    void SetVolume(int volume);
    int Volume() const { return volume_; }
    void SelectAudioSub(int sub);

    // Writes base + ".jpg" and base + ".bmp"; the result is that of the BMP.
    bool Capture(int channel, const QString& base);
    void SetMirror(int mode);
    void SetZoom(int x, int y, int factor);
    void SplitScreen(int flags);
    bool SetMosaic(int left, int top, int right, int bottom);
    void UpdateMosaics(bool commit);
    // True when the point (thousandths of the channel window) lies in a mosaic.
    bool RightClick(int x, int y);
    void DragStart(bool start, int x, int y);
    void DragMove(int x, int y);
    void WindowsMoved();

  signals:
    // A channel reached the end of its file and the library closed it.
    void channelEnded(int channel);
    // Adding channels failed and the library closed the whole period.
    void playbackEnded();
    // A new or extended period: the current channel's information and terminal information,
    // and the first channel's information.
    void periodOpened(tv::FileInfo current, QByteArray terminalInfo, tv::FileInfo first,
                      bool added);
    void gpsBlock(tv::GpsBlock block, quint64 timeUs);
    void sensorRecord(tv::SensorRecord record, quint64 timeUs);
    void block28(tv::Block28 block, quint64 timeUs);
    // A channel is about to show its first picture of a size.
    void pictureSizeChanging(int channel);

  private:
    static void OnEnd(int channel, void* user);
    static void OnInfoFrame(int channel, const char* data, int length, unsigned timeLow,
                            unsigned timeHigh, void* user);
    void Queue(CallbackQueue::Event event);
    void Drain();
    // The channel that PlaySound(-1) plays.
    int SoundChoice() const;
    void HandleInfo(const CallbackQueue::Event& event);
    int ChannelOrCurrent(int channel) const;
    void HandleEnd(int channel);
    void AfterOpen(const QList<PeriodFile>& files, bool added, const OpenOptions& options);
    void OnWindowMessage(quintptr window, quint32 message, qint64 wParam);

    const CAVFileFactory& factory_;
    CSetting& setting_;
    PasswordPrompt* prompt_ = nullptr;
    std::unique_ptr<PlaybackGroup> group_;
    std::unique_ptr<WindowMessageFilter> filter_;
    quintptr noticeWindow_ = 0;
    CallbackQueue queue_;
    std::atomic<quint64> generation_{0};
    GpsChannelChooser chooser_;
    bool playing_ = false;
    bool opening_ = false;
    bool adjusting_ = false;
    bool adjustAgain_ = false;
    bool paused_ = false;
    bool soundOn_ = false;
    int volume_ = 50;
    int rate_ = 0;
    int currentChannel_ = 0;
    bool efficient_ = false;
    FrameMode frameMode_ = FrameMode::Forward;
    int soundChannel_ = 0;
    int soundChoice_ = -1;
    std::array<bool, kChannels> open_{};
};

}  // namespace tv
