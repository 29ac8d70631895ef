/*
 * Builds the control bar and maps its buttons, lists, progress and volume bars and shortcuts onto
 * the playback object or onto signals for the owner. Buttons live in buttons_, keyed by their
 * image word, so every lookup by word needs the constructor's button loop to have run first.
 * onPeriodOpened remembers the period and starts a one-second timer whose OnTimer moves the
 * progress thumb and the clock; stop closes the playback and halts that timer. Per-channel mirror
 * and zoom states are indexed by the current channel clamped to 0..9, and they are reset on each
 * open and each stop.
 */
#include "CDlgPreviewCtrl.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "CImageButton.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/models/ProgressMath.h"
#include "player/models/SpeedText.h"
#include "player/playback/CAVPlayer.h"
#include "player/widgets/CStaticProgress.h"

namespace tv {

namespace {

// Tooltip texts of the buttons, in the order of the bar.
struct ButtonText {
    // Image word handed to CImageButton, and the key of buttons_.
    const char* word;
    // Key passed to UiText for the tooltip.
    int text;
};
constexpr ButtonText kButtons[] = {
    {"play", 10014},       {"stop", 10016},    {"fast_back", 10029},  {"fast_foward", 10028},
    {"backward", 10026},   {"forward", 10027}, {"frame_back", 10020}, {"frame_foward", 10019},
    {"snap", 10018},       {"full", 10017},    {"efficient", 10021},  {"left_right", 10022},
    {"mosaic", 10023},     {"plus", 10024},    {"less", 10025},       {"pip", 10030},
    {"play_sound", 10031},
};
constexpr int kTextPause = 10016;
constexpr int kTextWindowCount = 10032;
constexpr int kTextSoundChannel = 10033;
constexpr int kTextVolume = 10034;
constexpr int kTextSplit = 21100;
constexpr int kTextWindows[] = {10100, 10101, 10102, 10103};
// Window counts by list index; kTextWindows gives each count its label at the same index.
constexpr int kWindowCounts[] = {1, 2, 4, 9};
constexpr int kTextAllChannels = 10120;
constexpr int kTextChannelFirst = 10111;

constexpr int kTimerMs = 1000;
constexpr int kZoomMax = 8;
constexpr int kWholeBar = 9;  // the tenth per-channel entry stands for the whole bar

}  // namespace

CDlgPreviewCtrl::CDlgPreviewCtrl(CAVPlayer& player, CSetting& setting, const QString& themeFolder,
                                 QWidget* parent)
    : QWidget(parent),
      player_(player),
      setting_(setting),
      theme_(themeFolder),
      startLabel_(new QLabel(this)),
      endLabel_(new QLabel(this)),
      clockLabel_(new QLabel(this)),
      speedLabel_(new QLabel(this)),
      progress_(new CStaticProgress(this)),
      volumeBar_(new CStaticProgress(this)),
      windowCount_(new QComboBox(this)),
      soundChannel_(new QComboBox(this)),
      split_(new QComboBox(this)) {
    setAccessibleName(QStringLiteral("control bar"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(pal);
    // zoom_ starts zero-filled, but 1 is the unzoomed factor that zoomAt steps from and ZoomFactor
    // reports.
    zoom_.fill(1);

    startLabel_->setAccessibleName(QStringLiteral("file start"));
    endLabel_->setAccessibleName(QStringLiteral("file end"));
    clockLabel_->setAccessibleName(QStringLiteral("clock"));
    speedLabel_->setAccessibleName(QStringLiteral("speed"));
    speedLabel_->setMinimumWidth(48);
    speedLabel_->setAlignment(Qt::AlignCenter);

    progress_->setAccessibleName(QStringLiteral("progress"));
    // Progress is kept in thousandths of the file, the same value OnTimer sets and OnProgressSet
    // passes to SeekPermille.
    progress_->SetRange(0, 1000);
    progress_->SetImages(theme_ + QStringLiteral("progress_sel.bmp"),
                         theme_ + QStringLiteral("progress_sel.bmp"),
                         theme_ + QStringLiteral("progress_thumb.bmp"));
    progress_->setMinimumWidth(120);
    volumeBar_->SetRange(0, 100);
    volumeBar_->SetImages(theme_ + QStringLiteral("slider_sound_sel.bmp"),
                          theme_ + QStringLiteral("slider_sound.bmp"),
                          theme_ + QStringLiteral("slider_sound_thumb.bmp"));
    // The volume bar starts at volume_, which is 50 on a range of 0..100.
    volumeBar_->SetPosition(volume_);
    volumeBar_->setFixedWidth(80);
    connect(progress_, &CStaticProgress::positionSet, this, &CDlgPreviewCtrl::OnProgressSet);
    connect(volumeBar_, &CStaticProgress::positionSet, this, &CDlgPreviewCtrl::OnVolumeSet);

    // Times, progress and the three lists above; the buttons, speed and volume below.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    top->addWidget(startLabel_);
    top->addWidget(progress_, 1);
    top->addWidget(endLabel_);
    top->addWidget(clockLabel_);
    top->addSpacing(6);
    top->addWidget(windowCount_);
    top->addWidget(soundChannel_);
    top->addWidget(split_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 0, 4, 2);
    bottom->setSpacing(2);
    for (const ButtonText& b : kButtons) {
        CImageButton* button = AddButton(QString::fromLatin1(b.word));
        bottom->addWidget(button);
        // The speed label sits right after the fast-forward button.
        if (QLatin1String(b.word) == QLatin1String("fast_foward")) {
            bottom->addWidget(speedLabel_);
        }
    }
    bottom->addSpacing(6);
    bottom->addWidget(volumeBar_);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // buttons_.at throws for a word that has no button, so these connections must follow the
    // button loop.
    auto on = [this](const char* word, auto slot) {
        connect(buttons_.at(QString::fromLatin1(word)), &QAbstractButton::clicked, this, slot);
    };
    on("play", [this] { OnPlay(); });
    on("stop", [this] { stop(); });
    on("full", [this] { OnFullScreen(); });
    on("snap", [this] { emit snapshotRequested(); });
    on("frame_foward", [this] { emit nextPeriodRequested(); });
    on("frame_back", [this] { emit priorPeriodRequested(); });
    on("efficient", [this] { player_.ToggleEfficient(); });
    on("left_right", [this] { OnMirror(); });
    on("mosaic", [this] { OnMosaic(); });
    on("plus", [this] { OnClickZoom(1); });
    on("less", [this] { OnClickZoom(2); });
    on("backward", [this] { player_.ToggleBackward(); });
    on("forward", [this] { player_.ToggleKeyFramesOnly(); });
    on("fast_foward", [this] {
        player_.Faster();
        ShowSpeed();
    });
    on("fast_back", [this] {
        player_.Slower();
        ShowSpeed();
    });
    // The owner learns the new state through the signal; the control only keeps the flag and the
    // button's checked look.
    on("pip", [this] {
        pip_ = !pip_;
        buttons_.at(QStringLiteral("pip"))->setChecked(pip_);
        emit pictureInPictureChanged(pip_);
    });
    on("play_sound", [this] { OnSound(); });
    buttons_.at(QStringLiteral("pip"))->setCheckable(true);
    buttons_.at(QStringLiteral("mosaic"))->setCheckable(true);
    buttons_.at(QStringLiteral("plus"))->setCheckable(true);
    buttons_.at(QStringLiteral("less"))->setCheckable(true);

    BuildLists();
    connect(&timer_, &QTimer::timeout, this, &CDlgPreviewCtrl::OnTimer);
    timer_.setInterval(kTimerMs);

    // The efficiency option is kept with the playback object and applied to what is open.
    player_.SetEfficient(setting_.Read(keys::kEfficient) != 0);
    // Texts are filled only after the widgets exist, since Relabel looks up every button and list
    // item.
    Relabel();
    ShowSpeed();
}

CImageButton* CDlgPreviewCtrl::AddButton(const QString& word) {
    auto* button = new CImageButton(theme_, word, this);
    buttons_.emplace(word, button);
    return button;
}

void CDlgPreviewCtrl::BuildLists() {
    for (QComboBox* list : {windowCount_, soundChannel_, split_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setFocusPolicy(Qt::ClickFocus);
    }
    windowCount_->setAccessibleName(QStringLiteral("window count"));
    soundChannel_->setAccessibleName(QStringLiteral("sound channel"));
    split_->setAccessibleName(QStringLiteral("split screen"));
    // Items carry the count as their data and get their text in Relabel.
    for (int i = 0; i < 4; ++i) {
        windowCount_->addItem(QString(), kWindowCounts[i]);
    }
    const int saved = setting_.Read(keys::kWindowCount);
    // Saved counts map to list indices: 2 to 1, 4 to 2 and 9 to 3, while 1 or any other value
    // selects index 0.
    windowCount_->setCurrentIndex(saved == 2 ? 1 : saved == 4 ? 2 : saved == 9 ? 3 : 0);
    // Only a user's choice saves and announces the count; setCurrentIndex elsewhere does not fire
    // activated.
    connect(windowCount_, &QComboBox::activated, this, [this](int index) {
        const int count = kWindowCounts[index];
        setting_.SaveWindowCount(count);
        emit windowCountChosen(count);
    });
    // Item 0 has value 0 for all channels and items 1..9 have the channel numbers; OnSoundChannel
    // subtracts one, so all channels becomes -1.
    soundChannel_->addItem(QString(), 0);
    for (int v = 1; v <= 9; ++v) {
        soundChannel_->addItem(QString(), v);
    }
    soundChannel_->setCurrentIndex(0);
    connect(soundChannel_, &QComboBox::activated, this, &CDlgPreviewCtrl::OnSoundChannel);
    connect(split_, &QComboBox::activated, this, &CDlgPreviewCtrl::OnSplit);
    // Hidden until setSplitKind fills it for a file kind.
    split_->hide();
}

void CDlgPreviewCtrl::Relabel() {
    for (const ButtonText& b : kButtons) {
        buttons_.at(QString::fromLatin1(b.word))->SetToolTipText(UiText(b.text));
    }
    ShowPlayImages();
    for (int i = 0; i < 4; ++i) {
        windowCount_->setItemText(i, UiText(kTextWindows[i]));
    }
    soundChannel_->setItemText(0, UiText(kTextAllChannels));
    for (int v = 1; v <= 9; ++v) {
        soundChannel_->setItemText(v, UiText(kTextChannelFirst + v - 1));
    }
    windowCount_->setToolTip(UiText(kTextWindowCount));
    soundChannel_->setToolTip(UiText(kTextSoundChannel));
    split_->setToolTip(UiText(kTextSplit));
    volumeBar_->setToolTip(UiText(kTextVolume));
    volumeBar_->setAccessibleName(QStringLiteral("volume"));
}

QString CDlgPreviewCtrl::SpeedText() const {
    return speedLabel_->text();
}
QString CDlgPreviewCtrl::ClockText() const {
    return clockLabel_->text();
}
int CDlgPreviewCtrl::ProgressPosition() const {
    return progress_->Position();
}
int CDlgPreviewCtrl::WindowCountChoice() const {
    return windowCount_->currentData().toInt();
}
// Channels outside 0..9 report the neutral value instead of reading past the array; MirrorMode
// below does the same and reports 0.
int CDlgPreviewCtrl::ZoomFactor(int channel) const {
    return channel >= 0 && channel < 10 ? zoom_[static_cast<size_t>(channel)] : 1;
}
int CDlgPreviewCtrl::MirrorMode(int channel) const {
    return channel >= 0 && channel < 10 ? mirror_[static_cast<size_t>(channel)] : 0;
}

void CDlgPreviewCtrl::onPeriodOpened(const QList<PeriodFile>& files, bool added) {
    // A new period replaces the remembered files, and an added one is appended to them; OnPlay
    // replays the whole list.
    if (!added) {
        lastPeriod_ = files;
    } else {
        lastPeriod_ += files;
    }
    playEnabled_ = true;
    ShowPlayImages();
    ShowSpeed();
    // Each open starts with neutral mirror and zoom for every channel.
    resetChannelStates();
    timer_.start();
    // Updates at once instead of waiting for the first one-second tick.
    OnTimer();
}

void CDlgPreviewCtrl::setFileInfo(const FileInfo& info) {
    // The length is kept even when the labels are cleared, since OnTimer's progress is computed
    // from it.
    fileLengthMs_ = info.lengthMs;
    // A zero start time means no file, and both time labels are emptied.
    if (info.startUs == 0) {
        startLabel_->clear();
        endLabel_->clear();
        return;
    }
    startLabel_->setText(ProgressMath::StartLabel(info));
    endLabel_->setText(ProgressMath::EndLabel(info));
}

void CDlgPreviewCtrl::showWindowCount(int count) {
    for (int i = 0; i < 4; ++i) {
        // A count that is not in kWindowCounts leaves both the list and the setting unchanged.
        if (kWindowCounts[i] == count) {
            windowCount_->setCurrentIndex(i);
            setting_.SaveWindowCount(count);
        }
    }
}

void CDlgPreviewCtrl::setFullScreen(bool on) {
    fullScreen_ = on;
}

void CDlgPreviewCtrl::setMosaicMode(bool on) {
    mosaic_ = on;
    buttons_.at(QStringLiteral("mosaic"))->setChecked(on);
}

void CDlgPreviewCtrl::setSplitKind(int kind) {
    split_->clear();
    struct Entry {
        int text;
        int value;
    };
    QVector<Entry> entries;
    // Kind 4 and kind 2 each get their own entries, whose values go to SplitScreen; any other kind
    // empties and hides the list.
    if (kind == 4) {
        entries = {{21118, 0}, {21119, 5}, {21120, 6}, {21121, 9}, {21122, 10}};
    } else if (kind == 2) {
        entries = {{21118, 0}, {21123, 1}, {21124, 2}};
    }
    for (const Entry& e : entries) {
        split_->addItem(UiText(e.text), e.value);
    }
    split_->setVisible(!entries.isEmpty());
}

void CDlgPreviewCtrl::resetChannelStates() {
    mirror_.fill(0);
    zoom_.fill(1);
    // The mirror button shows its first image again, which matches the reset state.
    buttons_.at(QStringLiteral("left_right"))->SetImages(QStringLiteral("left_right"));
}

void CDlgPreviewCtrl::ShowSpeed() {
    const QString text = SpeedText::ForPlayback(player_.IsOpen(), player_.Rate());
    speedLabel_->setText(text);
    speedLabel_->setAccessibleDescription(text);
}

void CDlgPreviewCtrl::ShowPlayImages() {
    CImageButton* play = buttons_.at(QStringLiteral("play"));
    // Playing means open and not paused; a closed playback shows the play image.
    const bool playing = player_.IsOpen() && !player_.IsPaused();
    play->SetImages(playing ? QStringLiteral("pause") : QStringLiteral("play"));
    // The tooltip follows the image: the pause text while playing, otherwise the play button's own
    // text from kButtons[0].
    play->SetToolTipText(UiText(playing ? kTextPause : kButtons[0].text));
}

void CDlgPreviewCtrl::OnPlay() {
    // While something is open, the button pauses or resumes; once it is closed, the button asks
    // the owner to reopen the remembered period, but only after a period has been opened at least
    // once.
    if (player_.IsOpen()) {
        player_.TogglePause();
        ShowPlayImages();
        return;
    }
    if (playEnabled_ && !lastPeriod_.isEmpty()) {
        emit replayRequested(lastPeriod_);
    }
}

void CDlgPreviewCtrl::stop() {
    // Everything is reset even if nothing was open, and stopped is emitted each time.
    player_.Close();
    progress_->SetPosition(0);
    timer_.stop();
    resetChannelStates();
    ShowPlayImages();
    ShowSpeed();
    clockLabel_->clear();
    emit stopped();
}

void CDlgPreviewCtrl::OnFullScreen() {
    fullScreen_ = !fullScreen_;
    emit fullScreenToggled(fullScreen_);
}

void CDlgPreviewCtrl::OnMirror() {
    if (!player_.IsOpen()) {
        return;
    }
    // A current channel outside 0..9 is clamped so the array index stays in range.
    const auto channel = static_cast<size_t>(std::clamp(player_.CurrentChannel(), 0, 9));
    // Cycles 0, 1, 2, 0: state 1 shows the button pressed, state 2 shows the up_down image, and
    // state 0 shows neither.
    mirror_[channel] = (mirror_[channel] + 1) % 3;
    player_.SetMirror(mirror_[channel]);
    buttons_.at(QStringLiteral("left_right"))
        ->SetImages(mirror_[channel] == 2 ? QStringLiteral("up_down")
                                          : QStringLiteral("left_right"));
    buttons_.at(QStringLiteral("left_right"))->setDown(mirror_[channel] == 1);
}

void CDlgPreviewCtrl::OnMosaic() {
    setMosaicMode(!mosaic_);
    emit mosaicModeChanged(mosaic_);
}

void CDlgPreviewCtrl::OnClickZoom(int mode) {
    // Choosing a click mode leaves mosaic mode first and tells the owner.
    if (mosaic_) {
        setMosaicMode(false);
        emit mosaicModeChanged(false);
    }
    // Clicking the active mode turns it off, so mode 1 with clickMode_ 1 gives 0, while mode 2
    // then gives 2; the two buttons are checked to match.
    clickMode_ = clickMode_ == mode ? 0 : mode;
    buttons_.at(QStringLiteral("plus"))->setChecked(clickMode_ == 1);
    buttons_.at(QStringLiteral("less"))->setChecked(clickMode_ == 2);
    emit clickModeChanged(clickMode_);
}

void CDlgPreviewCtrl::zoomAt(int mode, QPoint permille) {
    // Does nothing while closed, or for a mode other than 1 (in) and 2 (out).
    if (!player_.IsOpen() || (mode != 1 && mode != 2)) {
        return;
    }
    const auto channel = static_cast<size_t>(std::clamp(player_.CurrentChannel(), 0, 9));
    // Steps by one and stays within 1..kZoomMax: zooming in at 8 stays at 8, and zooming out at 1
    // stays at 1.
    const int factor = std::clamp(zoom_[channel] + (mode == 1 ? 1 : -1), 1, kZoomMax);
    zoom_[channel] = factor;
    player_.SetZoom(permille.x(), permille.y(), factor);
}

void CDlgPreviewCtrl::OnSound() {
    soundOn_ = !soundOn_;
    // The image shows the new state: play_sound when on, stop_sound when off.
    buttons_.at(QStringLiteral("play_sound"))
        ->SetImages(soundOn_ ? QStringLiteral("play_sound") : QStringLiteral("stop_sound"));
    if (soundOn_) {
        if (player_.IsOpen()) {
            // Turning sound on starts it only while something is open, and it reapplies volume_,
            // which the bar may have changed in the meantime.
            player_.PlaySound(-1);
            player_.SetVolume(volume_);
        }
    } else {
        player_.SoundOff();
    }
}

void CDlgPreviewCtrl::OnSoundChannel(int index) {
    const int value = soundChannel_->itemData(index).toInt();
    if (player_.IsOpen()) {
        // A recording whose channel carries several audio channels plays the chosen one.
        player_.SelectAudioSub(value - 1);
    } else {
        // With nothing open, the choice is stored as the channel to sound, and sound is started.
        player_.SetSoundChannel(value - 1);
        player_.PlaySound(-1);
    }
}

void CDlgPreviewCtrl::OnSplit(int index) {
    player_.SplitScreen(split_->itemData(index).toInt());
}

void CDlgPreviewCtrl::OnProgressSet(int position) {
    // The timer is stopped so a tick does not move the thumb during the seek, and it is restarted
    // only if something is still open.
    timer_.stop();
    player_.SeekPermille(position);
    if (player_.IsOpen()) {
        timer_.start();
    }
}

void CDlgPreviewCtrl::OnVolumeSet(int position) {
    volume_ = position;
    player_.SetVolume(position);
}

void CDlgPreviewCtrl::OnTimer() {
    if (!player_.IsOpen()) {
        return;
    }
    const int permille = ProgressMath::Permille(player_.GetPlayTime(-1), fileLengthMs_);
    // Values outside 0..1000 are ignored, and the thumb is not moved while the user holds it.
    if (permille >= 0 && permille <= 1000 && !progress_->IsPressed()) {
        progress_->SetPosition(permille);
    }
    const quint64 clock = player_.GetClock();
    // The clock goes to the owner together with whether frames run backward.
    emit clockTicked(clock, player_.CurrentFrameMode() == CAVPlayer::FrameMode::Backward);
    clockLabel_->setText(ProgressMath::ClockLabel(clock));
}

void CDlgPreviewCtrl::onShortcut(int key) {
    switch (key) {
        case Qt::Key_A: {
            // Cycles through all ten items and wraps, so index 9 goes to 0, which is all channels.
            const int next = (soundChannel_->currentIndex() + 1) % soundChannel_->count();
            soundChannel_->setCurrentIndex(next);
            // Called by hand because setCurrentIndex does not emit activated.
            OnSoundChannel(next);
            break;
        }
        case Qt::Key_S:
            emit snapshotRequested();
            break;
        case Qt::Key_R:
            OnMirror();
            break;
        case Qt::Key_B:
            OnMosaic();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnFullScreen();
            break;
        case Qt::Key_Space:
            if (player_.IsOpen()) {
                player_.TogglePause();
                ShowPlayImages();
            }
            break;
        case Qt::Key_Escape:
            // Esc undoes one thing at a time: full screen first, then mosaic, and otherwise the
            // owner handles it.
            if (fullScreen_) {
                OnFullScreen();
            } else if (mosaic_) {
                OnMosaic();
            } else {
                emit escapeUnhandled();
            }
            break;
        case Qt::Key_Left:
            player_.Slower();
            ShowSpeed();
            break;
        case Qt::Key_Right:
            player_.Faster();
            ShowSpeed();
            break;
        case Qt::Key_Up:
            player_.StepFrame(CAVPlayer::Step::BackToKeyFrame);
            break;
        case Qt::Key_Down:
            player_.StepFrame(CAVPlayer::Step::Forward);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Keyboard zoom targets the centre of the window, 500 thousandths on each axis.
            zoomAt(1, QPoint(500, 500));
            break;
        case Qt::Key_Minus:
            zoomAt(2, QPoint(500, 500));
            break;
        default:
            // Keys 1 to 8 ask for windows 0 to 7 to be shown alone.
            if (key >= Qt::Key_1 && key <= Qt::Key_8) {
                emit showAloneRequested(key - Qt::Key_1);
            }
            break;
    }
}

}  // namespace tv
