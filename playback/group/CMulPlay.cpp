#include "playback/group/CMulPlay.h"

#include <algorithm>
#include <array>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "common/DebugOut.h"
#include "common/Utils.h"
#include "playback/group/CPlayer.h"
#include "playback/group/PlayClock.h"
#include "playback/group/RateTable.h"
#include "playback/group/WindowMessagePoster.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {

namespace {

// The group whose callback the current thread is running, so that a callback cannot stop or
// reconfigure its own group (it would wait for the very thread it runs on).
thread_local const CMulPlay* t_inCallbackOf = nullptr;

class CallbackScope {
  public:
    explicit CallbackScope(const CMulPlay* group) : previous_(t_inCallbackOf) {
        t_inCallbackOf = group;
    }
    ~CallbackScope() { t_inCallbackOf = previous_; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

  private:
    const CMulPlay* previous_;
};

constexpr int kMaxKeyFrameRate = 6;
constexpr int kMinRateLimit = -6;
constexpr uint64_t kStepLeadMicros = 50000;
constexpr uint64_t kBackwardStartMs = 2000;
// Longest wait of the clock for the first pictures of a start.
constexpr uint32_t kFirstPictureWaitMs = 1000;

}  // namespace

CMulPlay::CMulPlay(std::unique_ptr<TickSource> ticks)
    : notifier_(std::make_unique<WindowMessagePoster>()),
      ticks_(ticks ? std::move(ticks) : std::make_unique<PlayClock>()) {}

CMulPlay::~CMulPlay() {
    Close();
}

bool CMulPlay::InOwnCallback() const {
    return t_inCallbackOf == this;
}

int CMulPlay::Open(const CAVFileMgr& manager, const char* plugin, FileRecord* files,
                   const int32_t* channels, const HWND* windows, int count,
                   PasswordEntry* passwords, int passwordCount, int checkPassword) {
    // Which files open: a channel's first file, where the slot is free. Calls that open or add
    // come from one thread at a time, so the free slots stay free until the players go in.
    std::vector<bool> opens(static_cast<size_t>(std::max(count, 0)), false);
    {
        std::lock_guard lock(stateLock_);
        std::array<bool, kSlots> taken{};
        for (int i = 0; i < count; ++i) {
            const int channel = channels[i];
            if (channel < 0 || channel >= kSlots) {
                CloseChannels();
                return 1;
            }
            if (!players_[channel] && !taken[channel]) {
                taken[channel] = true;
                opens[static_cast<size_t>(i)] = true;
            }
        }
    }
    // Each file's head is read and its decoder and display port made ready on a thread of its
    // own, without the state lock (the playing channels go on meanwhile): a period of nine
    // channels opens in about the time of its slowest file.
    using Opened = std::pair<int, std::unique_ptr<CPlayer>>;
    std::vector<std::future<Opened>> opening(opens.size());
    for (int i = 0; i < count; ++i) {
        if (!opens[static_cast<size_t>(i)]) {
            continue;
        }
        const int channel = channels[i];
        opening[i] = std::async(std::launch::async, [&, i, channel] {
            auto player = std::make_unique<CPlayer>(this, channel);
            const int result =
                player->Open(manager, plugin, i, &files[i], windows != nullptr ? windows[i] : 0,
                             passwords, passwordCount, checkPassword);
            return Opened{result, std::move(player)};
        });
    }
    std::vector<Opened> opened(opening.size());
    for (size_t i = 0; i < opening.size(); ++i) {
        if (opening[i].valid()) {
            opened[i] = opening[i].get();
        }
    }
    std::lock_guard lock(stateLock_);
    for (int i = 0; i < count; ++i) {
        auto& [result, player] = opened[static_cast<size_t>(i)];
        if (!player) {
            continue;
        }
        // The first file in the caller's order that failed gives the result, as when the files
        // were opened one by one.
        if (result != 0) {
            opened.clear();
            CloseChannels();
            return result;
        }
    }
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CPlayer>& player = opened[static_cast<size_t>(i)].second;
        if (!player) {
            continue;
        }
        const int channel = channels[i];
        infos_[channel] = player->Info();
        const uint64_t first = player->FirstFrameTime();
        begin_ = openCount_ == 0 ? first : std::min(begin_, first);
        ++openCount_;
        players_[channel] = std::move(player);
    }
    uint64_t length = 0;
    for (int i = 0; i < count; ++i) {
        // Copies: the record is packed, its fields may not be bound to references.
        const uint64_t start = infos_[channels[i]].startUs;
        const uint64_t lengthMs = infos_[channels[i]].lengthMs;
        const uint64_t first = std::max(start, begin_);
        length = std::max(length, (first - begin_) / 1000 + lengthMs);
    }
    lengthMs_ = static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX));
    return 0;
}

void CMulPlay::Close() {
    Stop();
    std::lock_guard lock(stateLock_);
    CloseChannels();
}

void CMulPlay::CloseChannels() {
    for (int channel = 0; channel < kSlots; ++channel) {
        if (players_[channel]) {
            RemoveChannel(channel);
        }
    }
}

void CMulPlay::RemoveChannel(int channel) {
    std::unique_ptr<CPlayer> player = std::move(players_[channel]);
    infos_[channel] = RecordFileInfo{};
    --openCount_;
    player->Close();
}

CPlayer* CMulPlay::Player(int channel) const {
    return channel >= 0 && channel < kSlots ? players_[channel].get() : nullptr;
}

RecordFileInfo CMulPlay::FileInfo(int channel) const {
    std::lock_guard lock(stateLock_);
    return channel >= 0 && channel < kSlots ? infos_[channel] : RecordFileInfo{};
}

int CMulPlay::OpenCount() const {
    std::lock_guard lock(stateLock_);
    return openCount_;
}

void CMulPlay::Play() {
    {
        std::lock_guard lock(stateLock_);
        // What was played so far counts at the old rate.
        CountPlayed();
        paused_ = false;
        rate_ = 0;
        {
            // State lock, then the callback lock: the group's lock order.
            std::lock_guard callbackLock(callbackLock_);
            if (!infoStarted_) {
                clock_ = begin_;
                lastInfoTime_ = begin_;
                infoFromStart_ = true;
                infoStarted_ = true;
            }
        }
        EachOpenPlayer([&](CPlayer& player) {
            if (frameMode_ == FrameMode::kBackward) {
                const uint64_t length = player.Info().lengthMs;
                const uint64_t back = length > kBackwardStartMs ? length - kBackwardStartMs : 0;
                player.Seek(player.FirstFrameTime() + back * 1000);
            }
            player.Start();
        });
        if (!countedToMs_) {
            // The clock waits for the first pictures, so that the channels start in step.
            waitingSinceMs_ = ticks_->NowMs();
        }
    }
    ticks_->Start(*this);
}

void CMulPlay::Stop() {
    ForEachPlayer([](CPlayer& player) { player.Stop(); });
    // Not under the state lock: the clock thread takes it on every tick.
    ticks_->Stop();
    std::lock_guard lock(stateLock_);
    countedToMs_.reset();
    waitingSinceMs_.reset();
}

void CMulPlay::Pause(bool pause) {
    std::lock_guard lock(stateLock_);
    if (pause) {
        CountPlayed();
        countedToMs_.reset();
        waitingSinceMs_.reset();
    } else if (!countedToMs_ && ticks_->IsStarted()) {
        countedToMs_ = ticks_->NowMs();
    }
    paused_ = pause;
    EachOpenPlayer([&](CPlayer& player) { player.PauseSound(pause); });
}

void CMulPlay::SetPlayRate(int rate) {
    const int old = rate_;
    if (rate == old) {
        return;
    }
    std::lock_guard lock(stateLock_);
    // What was played so far counts at the old rate.
    CountPlayed();
    const bool crossesZero = (old < 0) != (rate < 0);
    if (crossesZero) {
        EachOpenPlayer([](CPlayer& player) { player.ClearQueues(); });
    }
    rate_ = rate;
    EachOpenPlayer([&](CPlayer& player) { player.RateChanged(rate == 0); });
}

void CMulPlay::SetFrameMode(FrameMode mode) {
    std::lock_guard lock(stateLock_);
    // What was played so far counts in the old direction.
    CountPlayed();
    frameMode_ = mode;
}

void CMulPlay::SetMinPlayRate(int rate) {
    if (rate >= kMinRateLimit && rate <= kMaxKeyFrameRate) {
        minRate_ = rate;
    }
}

void CMulPlay::SetPlayMode(int channel, bool othersKeyFramesOnly) {
    playModeChannel_ = channel;
    othersKeyFramesOnly_ = othersKeyFramesOnly;
}

uint64_t CMulPlay::ClockSpeed() const {
    // Backward and key-frame modes run at normal speed whatever the rate.
    constexpr uint32_t kSecondMs = 1000;
    return frameMode_ == FrameMode::kForward
               ? RateTable::AdvanceMicros(rate_, kSecondMs) / kSecondMs
               : 1000;
}

bool CMulPlay::KeyFramesOnly(int channel) const {
    if (frameMode_ != FrameMode::kForward) {
        return true;
    }
    if (othersKeyFramesOnly_ && channel != playModeChannel_) {
        return true;
    }
    const int rate = rate_;
    return minRate_ < rate && rate <= kMaxKeyFrameRate;
}

void CMulPlay::PlayOneFrame(int channel, StepDirection direction) {
    paused_ = true;
    std::lock_guard lock(stateLock_);
    countedToMs_.reset();
    waitingSinceMs_.reset();
    CPlayer* player = Player(channel);
    if (player == nullptr) {
        return;
    }
    if (direction == StepDirection::kForward) {
        if (const std::optional<uint64_t> next = player->StepTarget()) {
            // The clock stops short of the picture; the decoding thread shows it as the step's.
            SetClockAndDelivery(*next - std::min(*next, kStepLeadMicros));
            player->StepForward();
        }
    } else if (direction == StepDirection::kBackward) {
        if (const std::optional<uint64_t> key = player->PreviousKeyFrameBefore(Clock())) {
            player->Seek(*key);
            SetClockAndDelivery(*key);
        }
    }
}

void CMulPlay::SetClockAndDelivery(uint64_t time) {
    std::lock_guard callbackLock(callbackLock_);
    clock_ = time;
    lastInfoTime_ = time;
    infoFromStart_ = true;
    infoStarted_ = true;
}

void CMulPlay::PlayFirstFrame() {
    const uint32_t start = TickCountMs();
    ForEachPlayer([](CPlayer& player) { player.FirstPicture(); });
    DebugPrint("CMulPlay::PlayFirstFrame: %d ms for %d files",
               static_cast<int>(TickCountMs() - start), openCount_);
}

std::optional<int32_t> CMulPlay::GetPlayTime(int channel) const {
    if (channel < 0 || channel >= kSlots) {
        return std::nullopt;
    }
    const uint64_t first = FileInfo(channel).startUs;
    if (first == 0) {
        return 0;
    }
    // Before the channel's first frame the difference is negative.
    return static_cast<int32_t>((static_cast<int64_t>(Clock()) - static_cast<int64_t>(first)) /
                                1000);
}

bool CMulPlay::SetPlayTime(int channel, int seconds) {
    std::lock_guard lock(stateLock_);
    if (channel < 0 || channel >= kSlots || !players_[channel]) {
        return false;
    }
    const int64_t target =
        static_cast<int64_t>(infos_[channel].startUs) + int64_t{seconds} * 1000000;
    const uint64_t clamped = static_cast<uint64_t>(std::max<int64_t>(target, 0));
    for (const auto& player : players_) {
        if (!player) {
            continue;
        }
        const uint64_t begin = player->FirstFrameTime();
        const uint64_t end = begin + uint64_t{player->Info().lengthMs} * 1000;
        player->Seek(std::clamp(clamped, begin, end));
    }
    SetClockAndDelivery(clamped);
    return true;
}

void CMulPlay::ReadInfoFrames() {
    ForEachPlayer([](CPlayer& player) { player.ReadAllInfoFrames(); });
}

void CMulPlay::PlaySound(int channel) {
    std::lock_guard lock(stateLock_);
    for (const auto& player : players_) {
        if (!player) {
            continue;
        }
        if (player->Channel() == channel) {
            player->SoundOn(rate_ == 0, Clock());
        } else {
            player->SoundOff();
        }
    }
}

void CMulPlay::StopSound() {
    ForEachPlayer([](CPlayer& player) { player.SoundOff(); });
}

void CMulPlay::SetVolume(int volume) {
    ForEachPlayer([&](CPlayer& player) { player.SetVolume(volume); });
}

void CMulPlay::SetEndCallback(void* user, AVPLAY_EndCallback callback) {
    std::lock_guard lock(stateLock_);
    endUser_ = user;
    endCallback_ = callback;
}

void CMulPlay::SetInfoFrameCallback(void* user, AVPLAY_InfoFrameCallback callback) {
    std::lock_guard lock(callbackLock_);
    infoUser_ = user;
    infoCallback_ = callback;
}

void CMulPlay::SetMsgInitDraw(HWND window, uint32_t message) {
    window_ = window;
    message_ = message;
}

void CMulPlay::DeliverInfoFrame(int channel, const uint8_t* data, int length, uint64_t time) {
    std::lock_guard lock(callbackLock_);
    // Once per moment: the first frame may lie at the very time delivery starts from (the GPS
    // fix at a recording's start), every later one must come after the last delivered.
    if (infoFromStart_ ? time < lastInfoTime_ : time <= lastInfoTime_) {
        return;
    }
    infoFromStart_ = false;
    lastInfoTime_ = time;
    if (infoCallback_ != nullptr) {
        CallbackScope scope(this);
        infoCallback_(channel, reinterpret_cast<const char*>(data), length,
                      static_cast<uint32_t>(time), static_cast<uint32_t>(time >> 32), infoUser_);
    }
}

void CMulPlay::PictureSizeChanged(int channel) {
    notifier_->Post(window_, message_, channel, 0);
}

void CMulPlay::Tick() {
    std::lock_guard lock(stateLock_);
    EndCheck();
    StartWhenReady();
    CountPlayed();
}

void CMulPlay::StartWhenReady() {
    if (!waitingSinceMs_) {
        return;
    }
    const uint32_t now = ticks_->NowMs();
    const uint64_t clock = clock_;
    bool ready = true;
    EachOpenPlayer([&](CPlayer& player) {
        ready = ready && (player.HasPicture() || player.Ended() || player.FirstFrameTime() > clock);
    });
    // A channel that cannot show a picture does not hold the others for long.
    if (ready || now - *waitingSinceMs_ >= kFirstPictureWaitMs) {
        waitingSinceMs_.reset();
        countedToMs_ = now;
    }
}

void CMulPlay::CountPlayed() {
    if (!countedToMs_ || paused_) {
        return;
    }
    const uint32_t now = ticks_->NowMs();
    AdvanceClock(now - *countedToMs_);
    countedToMs_ = now;
}

void CMulPlay::AdvanceClock(uint32_t elapsedMs) {
    switch (frameMode_.load()) {
        case FrameMode::kForward:
            clock_ += RateTable::AdvanceMicros(rate_, elapsedMs);
            break;
        case FrameMode::kBackward: {
            const uint64_t back = uint64_t{elapsedMs} * 1000;
            const uint64_t now = clock_;
            clock_ = now - std::min(now, back);
            break;
        }
        case FrameMode::kKeyFramesForward:
            clock_ += uint64_t{elapsedMs} * 1000;
            break;
        case FrameMode::kStopped:
            break;
    }
}

void CMulPlay::EndCheck() {
    for (int channel = 0; channel < kSlots; ++channel) {
        if (!players_[channel] || !players_[channel]->Finished()) {
            continue;
        }
        RemoveChannel(channel);
        if (endCallback_ != nullptr) {
            CallbackScope scope(this);
            endCallback_(channel, endUser_);
        }
    }
}

}  // namespace tv
