#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "avplay.h"
#include "common/CMutexLock.h"
#include "playback/group/CPlayer.h"
#include "playback/group/ChannelHost.h"
#include "playback/group/FrameMode.h"
#include "playback/group/TickSource.h"

namespace tv {

class CAVFileMgr;
class WindowMessagePoster;

// A playback group: the recording files of up to ten channels of one period, played in step
// against one clock that a clock thread advances by the play rate.
class CMulPlay : public ChannelHost {
  public:
    static constexpr int kSlots = 10;

    // ticks drives the clock; without one the group runs its own clock thread.
    explicit CMulPlay(std::unique_ptr<TickSource> ticks = nullptr);
    ~CMulPlay() override;
    CMulPlay(const CMulPlay&) = delete;
    CMulPlay& operator=(const CMulPlay&) = delete;

    // Opens count files into the free slots named by channels; on a failure every channel of
    // the group is closed and the plug-in's code returned.
    int Open(const CAVFileMgr& manager, const char* plugin, FileRecord* files,
             const int32_t* channels, const HWND* windows, int count, PasswordEntry* passwords,
             int passwordCount, int checkPassword);
    // Stops and closes every channel.
    void Close();

    // Runs use(player) under the state lock, so that the end check cannot free the player
    // meanwhile; 1 for an empty slot or a number outside 0-9.
    template <class Use>
    int WithPlayer(int channel, Use&& use) {
        std::lock_guard lock(stateLock_);
        CPlayer* player = Player(channel);
        return player != nullptr ? use(*player) : 1;
    }
    // Runs use(player) for every open channel under the state lock.
    template <class Use>
    void ForEachPlayer(Use&& use) {
        std::lock_guard lock(stateLock_);
        EachOpenPlayer(use);
    }
    // True on a thread that is running one of this group's callbacks: such a call must not
    // stop or reconfigure the group.
    bool InOwnCallback() const;
    // The channel's file information, all zero for an empty slot.
    RecordFileInfo FileInfo(int channel) const;
    int OpenCount() const;
    uint64_t BeginTime() const { return begin_; }
    uint32_t LengthMs() const { return lengthMs_; }
    uint64_t EndTime() const { return begin_ + uint64_t{lengthMs_} * 1000; }

    // Play control.
    void Play();
    void Stop();
    // One tick of the clock: ends finished channels and counts the time played. Called by the
    // tick source only.
    void Tick();
    void Pause(bool pause);
    bool IsPaused() const { return paused_; }
    void SetPlayRate(int rate);
    int PlayRate() const { return rate_; }
    void SetMinPlayRate(int rate);
    void SetFrameMode(FrameMode mode);
    // Only channel decodes every frame, the others key frames only; or every channel as the rate
    // says.
    void SetPlayMode(int channel, bool othersKeyFramesOnly);
    // Pauses and shows the next picture of channel, or the previous key frame.
    void PlayOneFrame(int channel, StepDirection direction);
    void PlayFirstFrame();
    // Milliseconds of the clock past the channel's first frame (negative before it, 0 for an
    // empty slot); none for a number outside 0-9.
    std::optional<int32_t> GetPlayTime(int channel) const;
    // Seeks every channel to seconds past the channel's first frame; false for an empty slot.
    bool SetPlayTime(int channel, int seconds);
    void ReadInfoFrames();

    // Sound.
    void PlaySound(int channel);
    void StopSound();
    void SetVolume(int volume);

    // Callbacks and the picture-size notification.
    void SetEndCallback(void* user, AVPLAY_EndCallback callback);
    void SetInfoFrameCallback(void* user, AVPLAY_InfoFrameCallback callback);
    void SetMsgInitDraw(HWND window, uint32_t message);

    // ChannelHost
    uint64_t Clock() const override { return clock_.load(std::memory_order_relaxed); }
    FrameMode GetFrameMode() const override { return frameMode_; }
    uint64_t ClockSpeed() const override;
    bool KeyFramesOnly(int channel) const override;
    void DeliverInfoFrame(int channel, const uint8_t* data, int length, uint64_t time) override;
    void PictureSizeChanged(int channel) override;

  private:
    // Runs use(player) for every open channel; the caller holds the state lock.
    template <class Use>
    void EachOpenPlayer(Use&& use) {
        for (const auto& player : players_) {
            if (player) {
                use(*player);
            }
        }
    }
    // Starts the clock once every channel whose period has begun shows its first picture.
    void StartWhenReady();
    // Counts the wall time played since the last count into the clock; the caller holds the
    // state lock.
    void CountPlayed();
    // Moves the clock by elapsedMs of wall time at the current rate and direction; the caller
    // holds the state lock.
    void AdvanceClock(uint32_t elapsedMs);
    // Closes and removes the channels whose files have ended; calls the end callback.
    void EndCheck();
    void RemoveChannel(int channel);
    void CloseChannels();
    // The player in slot channel; the caller holds the state lock.
    CPlayer* Player(int channel) const;
    // Moves the clock and the information-frame delivery time together (seeks and steps).
    void SetClockAndDelivery(uint64_t time);

    mutable CMutexLock stateLock_;
    std::array<std::unique_ptr<CPlayer>, kSlots> players_;
    std::array<RecordFileInfo, kSlots> infos_{};
    int openCount_ = 0;
    uint64_t begin_ = 0;
    uint32_t lengthMs_ = 0;

    std::atomic<bool> paused_{false};
    std::atomic<uint64_t> clock_{0};
    // Wall time (the tick source's count) up to which play has been counted into the clock; empty
    // while stopped or paused. Pausing counts up to the pause itself, so a clock thread that is
    // late to see a pause cannot count the time spent paused.
    std::optional<uint32_t> countedToMs_;
    // Play was asked for and the clock waits for the first pictures (since this tick).
    std::optional<uint32_t> waitingSinceMs_;
    std::atomic<int> rate_{0};
    std::atomic<int> minRate_{0};
    std::atomic<FrameMode> frameMode_{FrameMode::kForward};
    std::atomic<bool> othersKeyFramesOnly_{false};
    std::atomic<int> playModeChannel_{0};

    CMutexLock callbackLock_;
    uint64_t lastInfoTime_ = 0;
    // Delivery (re)starts at a time, a frame at that very time included.
    bool infoFromStart_ = false;
    bool infoStarted_ = false;
    void* infoUser_ = nullptr;
    AVPLAY_InfoFrameCallback infoCallback_ = nullptr;
    void* endUser_ = nullptr;
    AVPLAY_EndCallback endCallback_ = nullptr;

    std::atomic<HWND> window_{0};
    std::atomic<uint32_t> message_{0};
    std::unique_ptr<WindowMessagePoster> notifier_;
    std::unique_ptr<TickSource> ticks_;
};

}  // namespace tv
