/*
 * Drives a playback group of up to kChannels channel files shown in native windows. OpenPeriod
 * opens or extends the group, running slow library calls through BesideGui, and AfterOpen starts
 * playback, sound and the callbacks; the control methods forward to the group, mostly on the
 * current channel. Library threads call OnEnd and OnInfoFrame, which only copy into queue_ stamped
 * with generation_. Drain, run on the GUI thread, turns them into signals, holds them back while
 * an open or a window adjustment is in progress, and drops those from before a Close. open_ tracks
 * channels not yet ended; when the last one ends the period closes.
 */
#include "player/playback/CAVPlayer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "player/app/CSetting.h"
#include "player/playback/BesideGui.h"
#include "player/playback/CAVFileFactory.h"
#include "player/playback/FileRecordList.h"
#include "player/playback/PasswordList.h"
#include "player/playback/PasswordProtocol.h"
#include "player/playback/PlaybackGroup.h"
#include "player/playback/RecordConversion.h"
#include "player/playback/VehicleData.h"
#include "player/playback/WindowMessageFilter.h"

namespace tv {

namespace {

// All of an information frame that the player reads: flags, GPS, sensors, the 28-byte block.
constexpr int kInfoBytesUsed = VehicleData::kHeaderSize + VehicleData::kGpsSize +
                               VehicleData::kSensorSize * VehicleData::kSensorCount +
                               VehicleData::kBlock28Size;

}  // namespace

// The filter's window messages reach OnWindowMessage; lParam is not used.
CAVPlayer::CAVPlayer(const CAVFileFactory& factory, CSetting& setting, QObject* parent)
    : QObject(parent), factory_(factory), setting_(setting) {
    filter_ = std::make_unique<WindowMessageFilter>();
    connect(filter_.get(), &WindowMessageFilter::windowMessage, this,
            [this](quintptr window, quint32 message, qint64 wParam, qint64 /*lParam*/) {
                OnWindowMessage(window, message, wParam);
            });
}

CAVPlayer::~CAVPlayer() {
    // The library's threads stop before the object that their callbacks point at goes.
    Close();
}

CAVPlayer::OpenResult CAVPlayer::OpenPeriod(const QList<PeriodFile>& files,
                                            const QList<quintptr>& windows, bool add,
                                            const OpenOptions& options) {
    // An add when nothing is open is treated as opening a new period.
    const bool adding = add && IsOpen();
    // The files are read beside the GUI thread; what the library posts meanwhile waits until
    // the open is over (an end handled now could close the group being added to).
    opening_ = true;
    // A scope guard: on every return path it clears opening_ and queues one Drain, so events held
    // back during the open are delivered afterwards.
    const std::unique_ptr<CAVPlayer, void (*)(CAVPlayer*)> openingScope(this, [](CAVPlayer* self) {
        self->opening_ = false;
        QMetaObject::invokeMethod(self, &CAVPlayer::Drain, Qt::QueuedConnection);
    });
    FileRecordList list = FileRecordList::From(files);
    // Files and windows pair one to one; 3 files with 2 windows fail. A failed new open leaves
    // nothing open, while a failed add keeps the running period.
    if (list.Empty() || windows.size() != files.size()) {
        if (!adding) {
            Close();
        }
        return OpenResult::Failed;
    }
    std::vector<HWND> windowIds(windows.begin(), windows.end());

    if (!adding) {
        Close();
        // A new period starts at normal rate, forward frames and a reset GPS chooser.
        rate_ = 0;
        frameMode_ = FrameMode::Forward;
        chooser_.Reset();
        // The lambda handed to PasswordProtocol::Run takes a password and count and returns the
        // library's result; only a result of 0 creates group_ holding the new handle.
        const auto attempt = [&](const char* password, int count) {
            PasswordList passwords(password, count);
            AVPLAY_GROUP handle = nullptr;
            const int result = BesideGui([&] {
                return AVPLAY_OpenFile(factory_.PluginName(), list.records.data(),
                                       list.channels.data(), windowIds.data(), list.Count(),
                                       passwords.Entries(), passwords.Count(), 1, &handle);
            });
            if (result == 0) {
                group_ = std::make_unique<PlaybackGroup>();
                group_->handle = handle;
            }
            return result;
        };
        // Close already ran above, so a failure leaves nothing open.
        if (PasswordProtocol(setting_, prompt_).Run(attempt) != 0) {
            return OpenResult::Failed;
        }
    } else {
        // Any failure of an add closes every channel of the group, so a password asked for
        // now could not bring the running ones back: one attempt with the saved password.
        const char* password = setting_.PasswordPointer();
        PasswordList passwords(password, password != nullptr ? setting_.PasswordCount() : 0);
        // Seeded with the running group's handle, where the new-period path starts from nullptr.
        AVPLAY_GROUP handle = group_->handle;
        const int result = BesideGui([&] {
            return AVPLAY_OpenFile(factory_.PluginName(), list.records.data(), list.channels.data(),
                                   windowIds.data(), list.Count(), passwords.Entries(),
                                   passwords.Count(), 1, &handle);
        });
        // An unsaved password is dropped after its single use.
        if (!setting_.SavePassword()) {
            setting_.ClearPassword();
        }
        // The library closed every channel, so the player closes too; Close bumps the generation
        // so pending callbacks are dropped.
        if (result != 0) {
            Close();
            emit playbackEnded();
            return OpenResult::PlaybackEnded;
        }
    }
    AfterOpen(files, adding, options);
    return OpenResult::Opened;
}

// Marks the channels open, installs the callbacks with this as user pointer, starts playback and
// sound beside the GUI thread, re-applies modes, then reports the period through periodOpened.
void CAVPlayer::AfterOpen(const QList<PeriodFile>& files, bool added, const OpenOptions& options) {
    AVPLAY_GROUP group = group_->handle;
    for (const PeriodFile& file : files) {
        // Each file's channel indexes open_, which HandleEnd and OpenChannels read.
        open_[static_cast<size_t>(file.channel)] = true;
    }
    // Both callbacks get this as user pointer and run on library threads.
    AVPLAY_SetEndCallBack(group, this, OnEnd);
    AVPLAY_SetBFrameCallBack(group, this, OnInfoFrame);
    if (noticeWindow_ != 0) {
        AVPLAY_SetMsgInitDraw(group, noticeWindow_, kPictureSizeMessage);
    }
    // Channels added to a paused group join it paused.
    const bool stayPaused = added && paused_;
    // Starting the threads and opening the sound device take a while: beside the GUI thread.
    if (options.soundOn) {
        // Only a switched-on sound takes the control bar's volume; 150 becomes 100.
        volume_ = std::clamp(options.volume, 0, 100);
    }
    // Sound already playing on the chosen channel is not restarted: with soundOn_, soundChannel_ 2
    // and SoundChoice() 2, only the volume is set.
    const bool startSound = options.soundOn && !(soundOn_ && soundChannel_ == SoundChoice());
    // Read into locals on the GUI thread before the lambda uses them beside it.
    const int soundChannel = SoundChoice();
    const int volume = volume_;
    BesideGui([&] {
        AVPLAY_Play(group);
        if (stayPaused) {
            AVPLAY_Pause(group, 1);
        }
        if (startSound) {
            AVPLAY_PlaySound(group, soundChannel);
        }
        if (options.soundOn) {
            AVPLAY_SetVolume(group, volume);
        }
    });
    // State is recorded only after the library calls have returned.
    playing_ = true;
    paused_ = stayPaused;
    if (startSound) {
        soundOn_ = true;
        soundChannel_ = soundChannel;
    }

    // Read after playback started; a missing answer gives a default FileInfo.
    const FileInfo current = GetFileInfo(-1).value_or(FileInfo{});
    const QByteArray terminal = GetTerminalInfo(-1);
    const FileInfo first = GetFileInfo(files.front().channel).value_or(FileInfo{});

    // Efficient mode is saved and re-applied to the group's current channel.
    if (efficient_) {
        setting_.SaveEfficient(1);
        AVPLAY_SetPlayMode(group, currentChannel_, 1);
    }
    // Added channels otherwise keep the library's own rate and frame mode.
    if (added) {
        // The added channels follow the running ones.
        AVPLAY_SetPlayRate(group, rate_);
        AVPLAY_SetFrameMode(group, static_cast<int32_t>(frameMode_));
    }
    // Returns at once when the channel is already current, so an add on the same channel changes
    // nothing here.
    SelectChannel(options.selectedChannel);
    emit periodOpened(current, terminal, first, added);
}

void CAVPlayer::Close() {
    // The group's threads stop first: a callback running meanwhile still carries the closing
    // period's generation and is dropped when it reaches the GUI thread.
    group_.reset();
    // Atomic because library threads read it while stamping events.
    ++generation_;
    open_.fill(false);
    playing_ = false;
    paused_ = false;
    soundOn_ = false;
}

bool CAVPlayer::IsOpen() const {
    return group_ != nullptr;
}

QList<int> CAVPlayer::OpenChannels() const {
    QList<int> channels;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (open_[static_cast<size_t>(channel)]) {
            channels.push_back(channel);
        }
    }
    return channels;
}

bool CAVPlayer::TogglePause() {
    if (!IsOpen()) {
        return paused_;
    }
    // The library's pause state, not paused_, decides: IsPause 0 means pause now.
    const bool pause = AVPLAY_IsPause(group_->handle) == 0;
    AVPLAY_Pause(group_->handle, pause ? 1 : 0);
    paused_ = pause;
    return paused_;
}

int CAVPlayer::Faster() {
    if (IsOpen()) {
        // Clamped to -6..6; at 6 the rate stays 6 and is sent again.
        rate_ = std::min(rate_ + 1, kMaxRate);
        AVPLAY_SetPlayRate(group_->handle, rate_);
    }
    return rate_;
}

int CAVPlayer::Slower() {
    if (IsOpen()) {
        rate_ = std::max(rate_ - 1, kMinRate);
        AVPLAY_SetPlayRate(group_->handle, rate_);
    }
    return rate_;
}

CAVPlayer::FrameMode CAVPlayer::ToggleBackward() {
    if (IsOpen()) {
        // From Forward or KeyFramesForward it goes to Backward; from Backward back to Forward.
        frameMode_ = frameMode_ != FrameMode::Backward ? FrameMode::Backward : FrameMode::Forward;
        AVPLAY_SetFrameMode(group_->handle, static_cast<int32_t>(frameMode_));
    }
    return frameMode_;
}

CAVPlayer::FrameMode CAVPlayer::ToggleKeyFramesOnly() {
    if (IsOpen()) {
        // From Forward or Backward it goes to KeyFramesForward; from KeyFramesForward back to
        // Forward.
        frameMode_ = frameMode_ != FrameMode::KeyFramesForward ? FrameMode::KeyFramesForward
                                                               : FrameMode::Forward;
        AVPLAY_SetFrameMode(group_->handle, static_cast<int32_t>(frameMode_));
    }
    return frameMode_;
}

void CAVPlayer::StepFrame(Step direction) {
    if (IsOpen()) {
        // A step pauses the group.
        AVPLAY_PlayOneFrame(group_->handle, currentChannel_, static_cast<int32_t>(direction));
        paused_ = true;
    }
}

void CAVPlayer::Seek(int channel, int seconds) {
    if (IsOpen()) {
        AVPLAY_SetPlayTime(group_->handle, ChannelOrCurrent(channel), seconds);
    }
}

void CAVPlayer::SeekPermille(int permille) {
    const std::optional<FileInfo> info = GetFileInfo(-1);
    // Nothing open gives no info; a zero length gives nothing to scale.
    if (!info || info->lengthMs == 0) {
        return;
    }
    // Permille of the length in seconds: 500 of 120000 ms is 500*120000/1000/1000 = 60 s; the
    // 64-bit product keeps large lengths from overflowing.
    const auto seconds = static_cast<int32_t>(int64_t{permille} * info->lengthMs / 1000 / 1000);
    AVPLAY_SetPlayTime(group_->handle, currentChannel_, seconds);
}

int CAVPlayer::GetPlayTime(int channel) const {
    if (!IsOpen()) {
        return 0;
    }
    int32_t milliseconds = 0;
    AVPLAY_GetPlayTime(group_->handle, ChannelOrCurrent(channel), &milliseconds);
    // Negative reported times count as 0.
    return std::max(milliseconds, 0);
}

quint64 CAVPlayer::GetClock() const {
    uint64_t clock = 0;
    if (IsOpen()) {
        AVPLAY_GetPlayFullTime(group_->handle, &clock);
    }
    return clock;
}

std::optional<FileInfo> CAVPlayer::GetFileInfo(int channel) const {
    // -1 is resolved before the range check, so it always means the current channel.
    channel = ChannelOrCurrent(channel);
    if (!IsOpen() || channel < 0 || channel >= kChannels) {
        return std::nullopt;
    }
    RecordFileInfo record{};
    AVPLAY_GetFileInfo(group_->handle, channel, &record);
    return ToFileInfo(record);
}

QByteArray CAVPlayer::GetTerminalInfo(int channel) const {
    channel = ChannelOrCurrent(channel);
    if (!IsOpen() || channel < 0 || channel >= kChannels) {
        return {};
    }
    // Zero-filled and returned whole, whatever the library wrote.
    std::array<char, AVFILE_TERMINAL_INFO_SIZE> buffer{};
    AVPLAY_GetTerminalInfo(group_->handle, channel, buffer.data());
    return QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size()));
}

void CAVPlayer::SelectChannel(int channel) {
    // Reselecting the current channel is a no-op and saves nothing.
    if (channel == currentChannel_ || channel < 0 || channel >= kChannels) {
        return;
    }
    currentChannel_ = channel;
    // Sound follows the view only while it is on and no sound channel was chosen.
    if (soundOn_ && soundChoice_ < 0) {
        PlaySound(channel);
    }
    // Saved even with nothing open; the play mode moves to the new channel.
    setting_.SaveEfficient(efficient_ ? 1 : 0);
    if (IsOpen()) {
        AVPLAY_SetPlayMode(group_->handle, channel, efficient_ ? 1 : 0);
    }
}

bool CAVPlayer::ToggleEfficient() {
    SetEfficient(!efficient_);
    return efficient_;
}

void CAVPlayer::SetEfficient(bool efficient) {
    efficient_ = efficient;
    setting_.SaveEfficient(efficient_ ? 1 : 0);
    if (IsOpen()) {
        AVPLAY_SetPlayMode(group_->handle, currentChannel_, efficient_ ? 1 : 0);
    }
}

int CAVPlayer::SoundChoice() const {
    // With no choice (-1) and current channel 3 this gives 3.
    return soundChoice_ >= 0 ? soundChoice_ : currentChannel_;
}

void CAVPlayer::PlaySound(int channel) {
    if (channel == -1) {
        channel = SoundChoice();
    }
    // A channel that is already playing is not restarted.
    if (!IsOpen() || (soundOn_ && soundChannel_ == channel)) {
        return;
    }
    AVPLAY_PlaySound(group_->handle, channel);
    AVPLAY_SetVolume(group_->handle, volume_);
    soundOn_ = true;
    soundChannel_ = channel;
}

void CAVPlayer::SoundOff() {
    if (!IsOpen()) {
        return;
    }
    // The library volume goes to 0 while volume_ is kept, so the next PlaySound restores it.
    AVPLAY_SetVolume(group_->handle, 0);
    AVPLAY_StopSound(group_->handle);
    soundOn_ = false;
}

void CAVPlayer::SetVolume(int volume) {
    volume_ = std::clamp(volume, 0, 100);
    if (IsOpen()) {
        AVPLAY_SetVolume(group_->handle, volume_);
    }
}

void CAVPlayer::SelectAudioSub(int sub) {
    if (IsOpen()) {
        AVPLAY_SetSplitScreenSound(group_->handle, currentChannel_, sub);
    }
}

bool CAVPlayer::Capture(int channel, const QString& base) {
    if (!IsOpen()) {
        return false;
    }
    channel = ChannelOrCurrent(channel);
    // Both file names come from the same base in UTF-8.
    const QByteArray jpeg = (base + QStringLiteral(".jpg")).toUtf8();
    const QByteArray bmp = (base + QStringLiteral(".bmp")).toUtf8();
    AVPLAY_CaptureJPEG(group_->handle, channel, jpeg.constData());
    return AVPLAY_CaptureBMP(group_->handle, channel, bmp.constData()) == 0;
}

void CAVPlayer::SetMirror(int mode) {
    if (IsOpen()) {
        AVPLAY_SetMirrorMode(group_->handle, currentChannel_, mode);
    }
}

void CAVPlayer::SetZoom(int x, int y, int factor) {
    if (IsOpen()) {
        AVPLAY_SetZoom(group_->handle, currentChannel_, x, y, factor);
    }
}

void CAVPlayer::SplitScreen(int flags) {
    if (IsOpen()) {
        AVPLAY_SplitScreen(group_->handle, currentChannel_, flags);
    }
}

bool CAVPlayer::SetMosaic(int left, int top, int right, int bottom) {
    return IsOpen() &&
           AVPLAY_SetMosaics(group_->handle, currentChannel_, left, top, right, bottom) == 0;
}

void CAVPlayer::UpdateMosaics(bool commit) {
    if (IsOpen()) {
        AVPLAY_UpdateMosaics(group_->handle, currentChannel_, commit ? 1 : 0);
    }
}

bool CAVPlayer::RightClick(int x, int y) {
    return IsOpen() && AVPLAY_SetRClickPt(group_->handle, currentChannel_, x, y) == 0;
}

void CAVPlayer::DragStart(bool start, int x, int y) {
    if (IsOpen()) {
        AVPLAY_SetOffsetStart(group_->handle, currentChannel_, start ? 1 : 0, x, y);
    }
}

void CAVPlayer::DragMove(int x, int y) {
    if (IsOpen()) {
        AVPLAY_SetOffsetEnd(group_->handle, currentChannel_, x, y);
    }
}

void CAVPlayer::WindowsMoved() {
    if (!IsOpen()) {
        return;
    }
    // Every port asks the X server for its window's size, which waits behind the pictures the
    // server is drawing: beside the GUI thread, and once for the notices that come meanwhile.
    if (adjusting_) {
        // A call arriving while an adjustment runs only asks for one more pass.
        adjustAgain_ = true;
        return;
    }
    adjusting_ = true;
    do {
        adjustAgain_ = false;
        // Re-read on each pass, and the loop stops once the period is closed.
        AVPLAY_GROUP group = group_->handle;
        BesideGui([group] { AVPLAY_AdjustedWnd(group); });
    } while (adjustAgain_ && IsOpen());
    adjusting_ = false;
    // Releases the events Drain held back while adjusting_ was set.
    QMetaObject::invokeMethod(this, &CAVPlayer::Drain, Qt::QueuedConnection);
}

int CAVPlayer::ChannelOrCurrent(int channel) const {
    // Only -1 is replaced; other values pass on unchecked.
    return channel == -1 ? currentChannel_ : channel;
}

// Library threads from here: copies into the queue, nothing else.

void CAVPlayer::OnEnd(int channel, void* user) {
    auto* self = static_cast<CAVPlayer*>(user);
    CallbackQueue::Event event;
    event.kind = CallbackQueue::Event::Kind::End;
    // The generation at queue time, compared by Drain against the one current then.
    event.generation = self->generation_.load();
    event.channel = channel;
    self->Queue(std::move(event));
}

void CAVPlayer::OnInfoFrame(int channel, const char* data, int length, unsigned timeLow,
                            unsigned timeHigh, void* user) {
    auto* self = static_cast<CAVPlayer*>(user);
    CallbackQueue::Event event;
    event.kind = CallbackQueue::Event::Kind::Info;
    event.generation = self->generation_.load();
    event.channel = channel;
    // A null or empty frame leaves data empty; a longer one is cut to kInfoBytesUsed.
    if (data != nullptr && length > 0) {
        event.data = QByteArray(data, std::min(length, kInfoBytesUsed));
    }
    event.timeUs = (quint64{timeHigh} << 32) | timeLow;
    self->Queue(std::move(event));
}

void CAVPlayer::Queue(CallbackQueue::Event event) {
    // A Drain is queued only when Push returns true; other events wait for the next Drain.
    if (queue_.Push(std::move(event))) {
        QMetaObject::invokeMethod(this, &CAVPlayer::Drain, Qt::QueuedConnection);
    }
}

// The GUI thread again.

void CAVPlayer::Drain() {
    if (opening_ || adjusting_) {
        return;  // drained when the library call beside the GUI thread is over
    }
    for (const CallbackQueue::Event& event : queue_.Take()) {
        // What a closed period left behind is not news about the one open now.
        if (event.generation != generation_.load()) {
            continue;
        }
        if (event.kind == CallbackQueue::Event::Kind::End) {
            HandleEnd(event.channel);
        } else {
            HandleInfo(event);
        }
    }
}

void CAVPlayer::HandleEnd(int channel) {
    // An out-of-range channel marks nothing but is still reported.
    if (channel >= 0 && channel < kChannels) {
        open_[static_cast<size_t>(channel)] = false;
    }
    const bool last = std::none_of(open_.begin(), open_.end(), [](bool open) { return open; });
    // The last channel to end closes the period before the signal, so listeners already see
    // IsOpen() false.
    if (last) {
        Close();
    }
    emit channelEnded(channel);
}

void CAVPlayer::HandleInfo(const CallbackQueue::Event& event) {
    const VehicleData data =
        VehicleData::Parse(event.data.constData(), static_cast<int>(event.data.size()));
    // Every event feeds the chooser, but only the chosen channel's GPS is emitted; sensors and the
    // 28-byte block come from every channel.
    const bool selected = chooser_.Feed(event.channel);
    if (data.gps && selected) {
        emit gpsBlock(*data.gps, event.timeUs);
    }
    for (const SensorRecord& record : data.sensors) {
        emit sensorRecord(record, event.timeUs);
    }
    if (data.block28) {
        emit block28(*data.block28, event.timeUs);
    }
}

void CAVPlayer::OnWindowMessage(quintptr window, quint32 message, qint64 wParam) {
    // Only the notice window's picture-size message counts; wParam carries the channel.
    if (noticeWindow_ != 0 && window == noticeWindow_ && message == kPictureSizeMessage) {
        emit pictureSizeChanging(static_cast<int>(wParam));
    }
}

}  // namespace tv
