#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "KinemaSession.h"
#include "XWindowGrid.h"
#include "avplay.h"

namespace tarnctl {

// Something a playing group did, as seen from outside the library.
struct PlayEvent {
    enum class Kind { kPicture, kEnd, kInfo };
    Kind kind = Kind::kPicture;
    int channel = 0;
    uint64_t time = 0;   // picture or information frame time stamp, microseconds
    uint64_t clock = 0;  // the group clock when it happened
    int64_t wallMs = 0;  // since the session opened
};

// A recording opened as a playback group, with one window per channel when an X display is
// wanted, recording every picture shown, every end and every information frame. It is the
// headless witness of synchronisation used by `tarnctl play` and by the tests.
class PlaySession {
  public:
    PlaySession();
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // The passwords that Open hands to the library; none by default. The library checks them
    // on every open: a protected recording needs one that matches.
    void UsePasswords(PasswordEntry* passwords, int32_t count);
    // The library's result (0, 1, or 2 for a wrong password). Without windows no picture is
    // drawn, so none is recorded. Another Open after a failed one keeps the windows.
    int Open(const KinemaSession::Recording& recording, bool withWindows, int cellWidth = 352,
             int cellHeight = 288);
    AVPLAY_GROUP Group() const { return group_; }
    bool HasWindows() const { return hasWindows_; }

    std::vector<PlayEvent> Events() const;
    void ClearEvents();

  private:
    static void OnDisplay(int32_t index, AVSHOW_DrawContext* context, int32_t width, int32_t height,
                          int32_t frameA, int32_t frameB, int32_t clientWidth, int32_t clientHeight,
                          int32_t mirrorMode, void* user);
    static void OnEnd(int32_t channel, void* user);
    static void OnInfo(int32_t channel, const char* data, int32_t length, uint32_t timeLow,
                       uint32_t timeHigh, void* user);
    void Record(PlayEvent::Kind kind, int channel, uint64_t time);

    XWindowGrid windows_;
    bool hasWindows_ = false;
    bool windowsTried_ = false;
    PasswordEntry* passwords_ = nullptr;
    int32_t passwordCount_ = 0;
    AVPLAY_GROUP group_ = nullptr;
    std::vector<int> channelOfIndex_;
    std::chrono::steady_clock::time_point opened_;
    mutable std::mutex mutex_;
    std::vector<PlayEvent> events_;
};

}  // namespace tarnctl
