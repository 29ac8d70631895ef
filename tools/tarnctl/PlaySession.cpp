/*
 * Opens a recording as a playback group and logs, under a mutex, each event the library reports
 * through three callbacks that get this object as their user pointer. Each event is stamped with
 * the group clock and the wall milliseconds since construction. Callers set passwords with
 * UsePasswords and then call Open. Events returns a copy, so it can be read while callbacks still
 * arrive.
 */
#include "PlaySession.h"

#include <cstdlib>

namespace tarnctl {

PlaySession::PlaySession() : opened_(std::chrono::steady_clock::now()) {}

PlaySession::~PlaySession() {
    // The ports stop before their windows go.
    if (group_ != nullptr) {
        AVPLAY_CloseFile(group_);
    }
}

void PlaySession::UsePasswords(PasswordEntry* passwords, int32_t count) {
    passwords_ = passwords;
    passwordCount_ = count;
}

int PlaySession::Open(const KinemaSession::Recording& recording, bool withWindows, int cellWidth,
                      int cellHeight) {
    const int count = static_cast<int>(recording.files.size());
    // An empty recording returns 1 without touching the library or creating windows.
    if (count == 0) {
        return 1;
    }
    // The display callback that witnesses each picture runs on the software ports.
    setenv("TARNVIEW_DISPLAY", "x11", 1);
    // Windows are created on the first Open only. A retry after a failed open reuses them, and a
    // first attempt made without windows stays windowless.
    if (!windowsTried_) {
        windowsTried_ = true;
        hasWindows_ = withWindows && windows_.Create(count, cellWidth, cellHeight);
    }
    std::vector<HWND> windowIds(recording.files.size());
    for (size_t i = 0; i < windowIds.size(); ++i) {
        // Cell i is the window for file i; 0 gives the library no window.
        windowIds[i] = hasWindows_ ? windows_.Cell(i) : 0;
    }
    std::vector<FileRecord> files = recording.files;
    std::vector<int32_t> channels = recording.channels;
    // Display callbacks report a file index, and this maps it back to the recording's channel:
    // with channels {2, 5}, index 1 gives channel 5.
    channelOfIndex_ = {channels.begin(), channels.end()};
    const int result = AVPLAY_OpenFile(nullptr, files.data(), channels.data(), windowIds.data(),
                                       count, passwords_, passwordCount_, 1, &group_);
    if (result != 0) {
        return result;
    }
    // The callbacks are registered only after a successful open, with this as user pointer, so the
    // session has to outlive the group; the destructor closes it.
    AVPLAY_SetEndCallBack(group_, this, OnEnd);
    AVPLAY_SetBFrameCallBack(group_, this, OnInfo);
    AVPLAY_SetDisplayCallBack(group_, this, OnDisplay);
    return 0;
}

std::vector<PlayEvent> PlaySession::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void PlaySession::ClearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

void PlaySession::Record(PlayEvent::Kind kind, int channel, uint64_t time) {
    // The clock stays 0 if the library cannot report it.
    uint64_t clock = 0;
    AVPLAY_GetPlayFullTime(group_, &clock);
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - opened_);
    // Only the push is locked; the clock and wall time are read before it.
    std::lock_guard lock(mutex_);
    events_.push_back(PlayEvent{kind, channel, time, clock, wall.count()});
}

void PlaySession::OnDisplay(int32_t index, AVSHOW_DrawContext* /*context*/, int32_t /*width*/,
                            int32_t /*height*/, int32_t frameA, int32_t frameB,
                            int32_t /*clientWidth*/, int32_t /*clientHeight*/,
                            int32_t /*mirrorMode*/, void* user) {
    auto* session = static_cast<PlaySession*>(user);
    // The 64-bit stamp arrives split, with frameA as the low word and frameB as the high word.
    // Each half is cast to uint32_t first so a negative low half cannot sign-extend: frameB 1 and
    // frameA -1 give 0x1FFFFFFFF.
    const uint64_t time =
        (uint64_t{static_cast<uint32_t>(frameB)} << 32) | static_cast<uint32_t>(frameA);
    // A redraw of the last picture carries no time stamp.
    if (time == 0 || index < 0 || static_cast<size_t>(index) >= session->channelOfIndex_.size()) {
        return;
    }
    session->Record(PlayEvent::Kind::kPicture, session->channelOfIndex_[index], time);
}

void PlaySession::OnEnd(int32_t channel, void* user) {
    // End events carry time 0.
    static_cast<PlaySession*>(user)->Record(PlayEvent::Kind::kEnd, channel, 0);
}

void PlaySession::OnInfo(int32_t channel, const char* /*data*/, int32_t /*length*/,
                         uint32_t timeLow, uint32_t timeHigh, void* user) {
    // The information frame's stamp is joined the same way from its low and high halves.
    static_cast<PlaySession*>(user)->Record(PlayEvent::Kind::kInfo, channel,
                                            (uint64_t{timeHigh} << 32) | timeLow);
}

}  // namespace tarnctl
