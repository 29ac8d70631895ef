#include "player/playback/CAVPlayer.h"

#include "player/playback/PlaybackGroup.h"
#include "player/playback/WindowMessageFilter.h"

namespace tv {

CAVPlayer::CAVPlayer(const CAVFileFactory& factory, CSetting& setting, QObject* parent)
    : QObject(parent), factory_(factory), setting_(setting) {}

CAVPlayer::~CAVPlayer() = default;

CAVPlayer::OpenResult CAVPlayer::OpenPeriod(const QList<PeriodFile>& /*files*/,
                                            const QList<quintptr>& /*windows*/, bool /*add*/,
                                            const OpenOptions& /*options*/) {
    return OpenResult::Failed;
}
void CAVPlayer::Close() {}
bool CAVPlayer::IsOpen() const {
    return group_ != nullptr;
}
bool CAVPlayer::TogglePause() {
    return paused_;
}
int CAVPlayer::Faster() {
    return rate_;
}
int CAVPlayer::Slower() {
    return rate_;
}
CAVPlayer::FrameMode CAVPlayer::ToggleBackward() {
    return frameMode_;
}
CAVPlayer::FrameMode CAVPlayer::ToggleKeyFramesOnly() {
    return frameMode_;
}
void CAVPlayer::StepFrame(Step /*direction*/) {}
void CAVPlayer::Seek(int /*channel*/, int /*seconds*/) {}
void CAVPlayer::SeekPermille(int /*permille*/) {}
int CAVPlayer::GetPlayTime(int /*channel*/) const {
    return 0;
}
quint64 CAVPlayer::GetClock() const {
    return 0;
}
std::optional<FileInfo> CAVPlayer::GetFileInfo(int /*channel*/) const {
    return std::nullopt;
}
QByteArray CAVPlayer::GetTerminalInfo(int /*channel*/) const {
    return {};
}
void CAVPlayer::SelectChannel(int /*channel*/) {}
bool CAVPlayer::ToggleEfficient() {
    return efficient_;
}
void CAVPlayer::SetEfficient(bool /*efficient*/) {}
void CAVPlayer::PlaySound(int /*channel*/) {}
void CAVPlayer::SoundOff() {}
void CAVPlayer::SetVolume(int /*volume*/) {}
void CAVPlayer::SelectAudioSub(int /*sub*/) {}
bool CAVPlayer::Capture(int /*channel*/, const QString& /*base*/) {
    return false;
}
void CAVPlayer::SetMirror(int /*mode*/) {}
void CAVPlayer::SetZoom(int /*x*/, int /*y*/, int /*factor*/) {}
void CAVPlayer::SplitScreen(int /*flags*/) {}
bool CAVPlayer::SetMosaic(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {
    return false;
}
void CAVPlayer::UpdateMosaics(bool /*commit*/) {}
bool CAVPlayer::RightClick(int /*x*/, int /*y*/) {
    return false;
}
void CAVPlayer::DragStart(bool /*start*/, int /*x*/, int /*y*/) {}
void CAVPlayer::DragMove(int /*x*/, int /*y*/) {}
void CAVPlayer::WindowsMoved() {}
void CAVPlayer::OnEnd(int /*channel*/, void* /*user*/) {}
void CAVPlayer::OnInfoFrame(int /*channel*/, const char* /*data*/, int /*length*/,
                            unsigned /*timeLow*/, unsigned /*timeHigh*/, void* /*user*/) {}
void CAVPlayer::Queue(CallbackQueue::Event /*event*/) {}
void CAVPlayer::Drain() {}
void CAVPlayer::HandleInfo(const CallbackQueue::Event& /*event*/) {}
int CAVPlayer::ChannelOrCurrent(int channel) const {
    return channel;
}
void CAVPlayer::EndPlayback() {}

}  // namespace tv
