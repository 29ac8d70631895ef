#include "playback/group/CPlayer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "common/CAutoLock.h"
#include "common/DebugOut.h"
#include "common/DiagLog.h"
#include "common/Utils.h"
#include "common/VoiceFrameCutter.h"
#include "playback/decode/CDraw.h"
#include "playback/decode/CVDECH264.h"
#include "playback/group/CWave.h"
#include "playback/group/ChannelHost.h"
#include "playback/group/WaterMarkText.h"
#include "playback/pluginhost/CAVFile.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {
namespace {

// Full decoding keeps about this many video frames queued.
constexpr uint32_t kReadAheadFrames = 10;
// The clock moves in ticks of 10 ms: a picture within half a tick of it is shown, so that it
// is neither early nor late by more than that against the clock as drawn.
constexpr uint64_t kPresentLeadUs = 5000;
// Clock microseconds per wall millisecond at normal speed.
constexpr uint64_t kNormalSpeed = 1000;
// Close to its time a picture waits in short steps, so that it follows the clock's tick.
constexpr uint32_t kNearDueSleepMs = 2;
// A clock that moved within this time counts as running.
constexpr uint32_t kClockRunningMs = 30;
// Information frames taken while decoding ahead, until their time.
constexpr uint32_t kHeldInfoFrames = 64;
constexpr size_t kHeldInfoBytes = 65536;
// Pictures are decoded at most this much wall time ahead of their time: enough for a heavy key
// frame on a busy processor, little enough that the reader stays close to the clock.
constexpr uint64_t kDecodeLeadMs = 120;
// At normal speed a channel decodes one, two or three frame periods ahead, in turn by channel:
// the channels' key frames, due at the same moments, are then decoded in three different frame
// periods instead of all at once, which on a busy processor delayed the pictures due meanwhile.
constexpr uint64_t kDecodeLeadFrames = 3;
// Frames a forward step may decode to find the next picture.
constexpr int kStepDecodeTries = 20;
constexpr uint32_t kRedrawAfterMs = 500;
constexpr uint32_t kIdleSleepMs = 100;
constexpr uint32_t kNotDueSleepMs = 10;
// The frame period of a file that does not say its frame rate.
constexpr uint64_t kDefaultFrameUs = 40000;
// The audio queue is trimmed to this many frames when a chunk does not fit.
constexpr uint32_t kAudioTrimFrames = 50;

constexpr int kSeekReadPairs = 20;
constexpr int kSeekDecodeSteps = 3;
constexpr int kFirstPictureReads = 5;
constexpr int kFirstPictureSteps = 5;

// Bytes 4..47 of an information frame: the GPS block.
constexpr size_t kGpsBlockOffset = 4;
constexpr size_t kGpsBlockSize = sizeof(_tagAVFILEGPSInfo_S);

uint64_t TimeOf(const FrameDescriptor& frame) {
    return (uint64_t{frame.timeHigh} << 32) | frame.timeLow;
}

bool Carries(const FrameDescriptor& frame) {
    return frame.length != 0 && frame.data != nullptr;
}

bool IsInfoFrame(const FrameDescriptor& frame) {
    return frame.type == AVFILE_FRAME_INFO && Carries(frame);
}

}  // namespace

// The channel's decoding thread: runs the player's loop until stopped.
class CPlayer::DecodeThread final : public CThreadBase {
  public:
    explicit DecodeThread(CPlayer& player) : player_(player) {}
    ~DecodeThread() override { Stop(std::numeric_limits<uint32_t>::max()); }
    DecodeThread(const DecodeThread&) = delete;
    DecodeThread& operator=(const DecodeThread&) = delete;

  protected:
    uint32_t ThreadBody() override {
        player_.DecodeLoop(*this);
        return 0;
    }

  private:
    CPlayer& player_;
};

CPlayer::CPlayer(ChannelHost* host, int channel)
    : host_(host),
      draw_(std::make_unique<CDraw>()),
      waterMark_(std::make_unique<WaterMarkText>(*draw_)),
      wave_(std::make_unique<CWave>()),
      frameBuffer_(kFrameBufferSize),
      channel_(channel),
      thread_(std::make_unique<DecodeThread>(*this)) {}

CPlayer::~CPlayer() {
    Close();
    thread_.reset();
    // The sound port is closed before the queue it pulls from goes.
    wave_.reset();
}

int CPlayer::Open(const CAVFileMgr& manager, const char* plugin, int position, FileRecord* file,
                  HWND window, PasswordEntry* passwords, int passwordCount, int checkPassword) {
    Close();
    int32_t result = 1;
    std::unique_ptr<CAVFile> opened =
        manager.OpenFile(plugin, file, channel_, passwords, passwordCount, checkPassword, &result);
    if (!opened) {
        return result != 0 ? result : 1;
    }

    RecordFileInfo info{};
    opened->GetFileInfo(&info);
    AudioFormat audio{};
    int32_t parameter = 0;
    opened->GetWaveFormat(&audio, &parameter);
    const bool hasWaterMark = opened->HasWaterMark();

    CAutoLock lock(&lock_);
    file_ = std::move(opened);
    info_ = info;
    waterMark_->SetFile(hasWaterMark ? file_.get() : nullptr);
    ended_ = false;
    reachedStart_ = false;
    decodedOne_ = false;

    video_ = std::make_unique<CVDECH264>(draw_.get());
    video_->SetSizeNotify([this](int, int) { host_->PictureSizeChanged(channel_); });

    videoQueue_.Setup(kVideoQueueFrames, kVideoQueueBytes);
    audioQueue_.Setup(kAudioQueueFrames, kAudioQueueBytes);
    heldInfo_.Setup(kHeldInfoFrames, kHeldInfoBytes);
    wave_->Setup(audio.format, audio.frameLength, audio.codec, parameter, &audioQueue_);

    draw_->SetHwnd(window);
    draw_->SetIndex(position);
    return 0;
}

void CPlayer::Close() {
    Stop();
    wave_->SoundOff();
    CAutoLock lock(&lock_);
    ClearQueues();
    video_.reset();
    file_.reset();
    info_ = RecordFileInfo{};
    waterMark_->SetFile(nullptr);
}

FrameDescriptor CPlayer::PlaybackRequest() const {
    FrameDescriptor request{};
    const int64_t sub = audioSubChannel_.load();
    request.timeLow = static_cast<uint32_t>(sub);
    request.timeHigh = static_cast<uint32_t>(static_cast<uint64_t>(sub) >> 32);
    request.type = AVFILE_REQUEST_AUDIO;
    return request;
}

void CPlayer::Route(const FrameDescriptor& frame) {
    if (!Carries(frame) ||
        frame.length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return;
    }
    FrameHeader header;
    header.type = static_cast<int32_t>(frame.type);
    header.length = static_cast<int32_t>(frame.length);
    header.time = TimeOf(frame);
    if (frame.type == AVFILE_FRAME_AUDIO) {
        PushAudio(header, frame.data);
        return;
    }
    // Information frames travel with the pictures, in time order; a full queue drops the frame.
    videoQueue_.Push(header, frame.data);
}

void CPlayer::PushAudio(const FrameHeader& header, const uint8_t* data) {
    const auto length = static_cast<size_t>(header.length);
    if (VoiceFrameCutter::IsVoiceChunk(data, length)) {
        VoiceFrameCutter cutter(data, length);
        size_t offset = 0;
        size_t frameLength = 0;
        while (cutter.Next(&offset, &frameLength)) {
            FrameHeader frame = header;
            frame.length = static_cast<int32_t>(frameLength);
            audioQueue_.Push(frame, data + offset);
        }
        return;
    }
    if (!audioQueue_.Push(header, data)) {
        DebugPrint(
            "CPlayer::PushAudio: channel %d audio queue full (%d frames, %d bytes free); "
            "trimmed",
            channel_, static_cast<int>(audioQueue_.Count()),
            static_cast<int>(audioQueue_.FreeBytes()));
        audioQueue_.Trim(kAudioTrimFrames);
        audioQueue_.Push(header, data);
    }
}

bool CPlayer::ReadPair(ReadWay way, FrameDescriptor& first, FrameDescriptor& second) const {
    if (file_ == nullptr) {
        return false;
    }
    const int32_t failed = way == ReadWay::kBackwardKeyFrame
                               ? file_->PreviousKeyFrame(&first, &second)
                               : file_->Read(&first, &second);
    return failed == 0;
}

void CPlayer::ReadFrames(int n, bool keyFrameFirst, bool keyFramesOnly) {
    bool keySeen = false;
    int accepted = 0;
    while (accepted < n) {
        FrameDescriptor first{};
        FrameDescriptor second = PlaybackRequest();
        if (!ReadPair(ReadWay::kForward, first, second)) {
            ended_ = true;
            return;
        }
        bool accept = true;
        if (keyFramesOnly) {
            accept = first.type == AVFILE_FRAME_KEY || first.type == AVFILE_FRAME_INFO;
        } else if (keyFrameFirst && !keySeen) {
            keySeen = first.type == AVFILE_FRAME_KEY;
            accept = keySeen;
        }
        if (!accept) {
            continue;
        }
        Route(first);
        Route(second);
        ended_ = false;
        reachedStart_ = false;
        ++accepted;
    }
}

void CPlayer::ReadBackwardKeyFrame() {
    FrameDescriptor first{};
    FrameDescriptor second{};
    if (!ReadPair(ReadWay::kBackwardKeyFrame, first, second)) {
        // Once the first key frame has been read backwards there is nothing earlier; reading
        // forwards again would clear the flag and play the start over and over.
        if (!reachedStart_) {
            ReadFrames(1, false, false);
        }
        return;
    }
    Route(first);
    Route(second);
    reachedStart_ = TimeOf(first) <= info_.startUs;
    ended_ = reachedStart_;
}

bool CPlayer::Finished() const {
    if (!ended_) {
        return false;
    }
    if (videoQueue_.FindFirstOf({AVFILE_FRAME_KEY, AVFILE_FRAME_VIDEO, AVFILE_FRAME_INFO})) {
        return false;
    }
    // Read after the queue: a frame taken from it is counted before it leaves.
    if (unshown_ > 0) {
        return false;
    }
    if (!tookPicture_) {
        return true;
    }
    const uint64_t hold = FramePeriodUs();
    const uint64_t last = lastTakenUs_;
    const uint64_t clock = host_->Clock();
    return host_->GetFrameMode() == FrameMode::kBackward ? clock + hold <= last
                                                         : clock >= last + hold;
}

void CPlayer::ClearQueues() {
    CAutoLock lock(&lock_);
    videoQueue_.Clear();
    audioQueue_.Clear();
    heldInfo_.Clear();
    if (video_) {
        video_->DropPending();
    }
    unshown_ = 0;
}

void CPlayer::CountUnshown() {
    unshown_ = (video_ ? video_->PendingPictures() : 0) + heldInfo_.Count();
}

void CPlayer::Seek(uint64_t time) {
    CAutoLock lock(&lock_);
    if (file_ == nullptr) {
        return;
    }
    ClearQueues();
    reachedStart_ = false;
    file_->SeekKeyFrame(time);
    // Decode a few frames so that the picture at the new position shows at once.
    ReadFrames(kSeekReadPairs, false, false);
    for (int i = 0; i < kSeekDecodeSteps; ++i) {
        DecodeStep();
    }
    // Playback goes on from that key frame.
    file_->SeekKeyFrame(time);
    ClearQueues();
}

void CPlayer::FirstPicture() {
    CAutoLock lock(&lock_);
    if (file_ == nullptr) {
        return;
    }
    file_->SeekBegin();
    ReadFrames(kFirstPictureReads, true, false);
    if (videoQueue_.Count() < kFirstPictureReads) {
        // The pairs read were mostly audio; go on from the key frame found.
        ReadFrames(kFirstPictureReads, false, false);
    }
    for (int i = 0; i < kFirstPictureSteps; ++i) {
        if (DecodeStep()) {
            break;
        }
    }
}

void CPlayer::ReadAllInfoFrames() {
    for (;;) {
        FrameDescriptor first{};
        FrameDescriptor second{};
        second.type = AVFILE_REQUEST_INFO_ONLY;
        if (!ReadPair(ReadWay::kForward, first, second)) {
            return;
        }
        if (IsInfoFrame(first) &&
            first.length <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
            host_->DeliverInfoFrame(channel_, first.data, static_cast<int>(first.length),
                                    TimeOf(first));
        }
    }
}

bool CPlayer::ReadFirstGPSInfo(int maxReads, void* out) {
    if (out == nullptr) {
        return false;
    }
    for (int i = 0; i < maxReads; ++i) {
        FrameDescriptor first{};
        FrameDescriptor second{};
        if (!ReadPair(ReadWay::kForward, first, second)) {
            return false;
        }
        const FrameDescriptor* info = IsInfoFrame(first)    ? &first
                                      : IsInfoFrame(second) ? &second
                                                            : nullptr;
        // A frame too short for the block cannot carry one.
        if (info == nullptr || info->length < kGpsBlockOffset + kGpsBlockSize) {
            continue;
        }
        uint32_t valid = 0;
        std::memcpy(&valid, info->data + kGpsBlockOffset, sizeof(valid));
        if ((info->data[0] & INFOFRAME_HAS_GPS) != 0 && valid != 0) {
            std::memcpy(out, info->data + kGpsBlockOffset, kGpsBlockSize);
            return true;
        }
    }
    return false;
}

std::optional<uint64_t> CPlayer::PreviousKeyFrameBefore(uint64_t time) {
    CAutoLock lock(&lock_);
    // Nothing lies before the file's first frame: the reader is left where it is, or the
    // frames queued behind it would be read a second time.
    if (file_ == nullptr || time <= info_.startUs) {
        return std::nullopt;
    }
    for (;;) {
        FrameDescriptor first{};
        FrameDescriptor second{};
        if (!ReadPair(ReadWay::kBackwardKeyFrame, first, second)) {
            return std::nullopt;
        }
        const uint64_t found = TimeOf(first);
        if (found < time) {
            return found;
        }
        if (found <= info_.startUs) {
            return std::nullopt;  // the file's first key frame, and not earlier
        }
    }
}

std::optional<uint64_t> CPlayer::OldestVideoTime() {
    CAutoLock lock(&lock_);
    uint64_t waiting = 0;
    if (video_ && video_->NextPictureTime(&waiting)) {
        return waiting;
    }
    return videoQueue_.FindFirstOf({AVFILE_FRAME_KEY, AVFILE_FRAME_VIDEO, AVFILE_FRAME_INFO});
}

std::optional<uint64_t> CPlayer::StepTarget() {
    CAutoLock lock(&lock_);
    std::optional<uint64_t> next = OldestVideoTime();
    if (!next) {
        // Nothing queued yet: read the next picture so that the step has one to show.
        ReadFrames(1, false, false);
        next = OldestVideoTime();
    }
    return next;
}

void CPlayer::NoteDropped(int length) {
    // Never copied into the frame buffer: the frame is dropped, and said so once.
    if (!oversizeLogged_) {
        oversizeLogged_ = true;
        TV_LOG(3, "CPlayer: channel %d: frame of %d bytes is longer than the frame buffer; dropped",
               channel_, length);
    }
}

bool CPlayer::DecodeStep() {
    CAutoLock lock(&lock_);
    // Whatever was taken ahead comes first.
    DeliverHeldInfo(0, true);
    FrameHeader header;
    for (;;) {
        const FrameQueue::PopResult popped =
            videoQueue_.Pop(&header, frameBuffer_.data(), frameBuffer_.size());
        if (popped == FrameQueue::PopResult::kEmpty) {
            return false;
        }
        if (popped == FrameQueue::PopResult::kTooLong) {
            NoteDropped(header.length);
            return false;
        }
        if (header.type != AVFILE_FRAME_INFO) {
            break;
        }
        host_->DeliverInfoFrame(channel_, frameBuffer_.data(), header.length, header.time);
    }

    lastTakenUs_ = header.time;
    tookPicture_ = true;
    waterMark_->Show(frameBuffer_.data(), header.length);
    const bool produced =
        video_ && video_->Decode(header.type, frameBuffer_.data(), header.length, header.time);
    if (produced) {
        decodedOne_ = true;
    }
    CountUnshown();
    DebugPrint("CPlayer::DecodeStep: channel %d decoded a frame of type %d", channel_, header.type);
    lastDecodeTick_ = TickCountMs();
    return produced;
}

uint64_t CPlayer::FramePeriodUs() const {
    return info_.fps > 0 && info_.fps <= 1000 ? 1000000 / info_.fps : kDefaultFrameUs;
}

uint64_t CPlayer::PresentLeadUs() const {
    // Half a tick of the clock at its speed: faster play moves the clock further each tick.
    return kPresentLeadUs * host_->ClockSpeed() / kNormalSpeed;
}

bool CPlayer::IsDue(uint64_t time) const {
    const uint64_t clock = host_->Clock();
    if (host_->GetFrameMode() == FrameMode::kBackward) {
        return time > clock;
    }
    return time <= clock + PresentLeadUs();
}

uint64_t CPlayer::DecodeLeadUs() const {
    if (host_->ClockSpeed() != kNormalSpeed || host_->KeyFramesOnly(channel_)) {
        return kDecodeLeadMs * host_->ClockSpeed();
    }
    // Decoding starts as the picture that many periods earlier is shown, so that it has the
    // frame period to itself.
    const uint64_t periods =
        kDecodeLeadFrames - static_cast<uint64_t>(channel_) % kDecodeLeadFrames;
    return periods * FramePeriodUs() + PresentLeadUs();
}

bool CPlayer::WithinLead(uint64_t time) const {
    const uint64_t clock = host_->Clock();
    const uint64_t lead = DecodeLeadUs();
    if (host_->GetFrameMode() == FrameMode::kBackward) {
        return time + lead >= clock;
    }
    return time <= clock + lead;
}

uint32_t CPlayer::WaitBeforeDueMs() {
    uint64_t next = 0;
    if (host_->GetFrameMode() == FrameMode::kBackward || !video_ ||
        !video_->NextPictureTime(&next)) {
        return kNotDueSleepMs;
    }
    const uint64_t clock = host_->Clock();
    const uint32_t now = TickCountMs();
    if (clock != seenClock_) {
        seenClock_ = clock;
        seenClockTick_ = now;
    }
    const uint64_t lead = PresentLeadUs();
    if (next <= clock + lead) {
        return 0;
    }
    // Within a tick (two half ticks) of a running clock its next tick makes the picture due:
    // follow it closely. A standing clock (paused) is looked at less often.
    const bool running = now - seenClockTick_ <= kClockRunningMs;
    return running && next - clock - lead <= 2 * lead ? kNearDueSleepMs : kNotDueSleepMs;
}

bool CPlayer::DecodeAheadOne() {
    if (!video_ || !video_->CanDecodeAhead() || videoQueue_.Count() == 0) {
        return false;
    }
    const std::optional<uint64_t> next =
        videoQueue_.FindFirstOf({AVFILE_FRAME_KEY, AVFILE_FRAME_VIDEO, AVFILE_FRAME_INFO});
    if (!next) {
        // Only frames that are never shown: make room for pictures.
        videoQueue_.Clear();
        return false;
    }
    if (decodedOne_ && !WithinLead(*next)) {
        return false;
    }
    ++unshown_;
    FrameHeader header;
    const FrameQueue::PopResult popped =
        videoQueue_.Pop(&header, frameBuffer_.data(), frameBuffer_.size());
    if (popped == FrameQueue::PopResult::kTooLong) {
        NoteDropped(header.length);
    }
    if (popped == FrameQueue::PopResult::kPopped) {
        if (header.type == AVFILE_FRAME_INFO) {
            if (!decodedOne_ || IsDue(header.time) ||
                !heldInfo_.Push(header, frameBuffer_.data())) {
                host_->DeliverInfoFrame(channel_, frameBuffer_.data(), header.length, header.time);
            }
        } else {
            waterMark_->Show(frameBuffer_.data(), header.length);
            video_->DecodeAhead(header.type, frameBuffer_.data(), header.length, header.time);
            DebugPrint("CPlayer::DecodeAheadOne: channel %d decoded a frame of type %d", channel_,
                       header.type);
        }
    }
    CountUnshown();
    return popped != FrameQueue::PopResult::kEmpty;
}

void CPlayer::DeliverHeldInfo(uint64_t upTo, bool all) {
    FrameHeader header;
    while (heldInfo_.Count() > 0 && (all || heldInfo_.PeekTime() <= upTo)) {
        if (heldInfo_.Pop(&header, frameBuffer_.data(), frameBuffer_.size()) ==
            FrameQueue::PopResult::kPopped) {
            host_->DeliverInfoFrame(channel_, frameBuffer_.data(), header.length, header.time);
        }
    }
    CountUnshown();
}

void CPlayer::ShowNextPicture() {
    uint64_t time = 0;
    if (!video_ || !video_->NextPictureTime(&time)) {
        return;
    }
    // Information frames of the moments before the picture come first.
    DeliverHeldInfo(time, false);
    video_->PresentNext();
    decodedOne_ = true;
    lastTakenUs_ = time;
    tookPicture_ = true;
    lastDecodeTick_ = TickCountMs();
    CountUnshown();
}

bool CPlayer::PresentDue() {
    if (heldInfo_.Count() > 0 && (!decodedOne_ || IsDue(heldInfo_.PeekTime()))) {
        DeliverHeldInfo(0, true);
        return true;
    }
    uint64_t next = 0;
    if (video_ && video_->NextPictureTime(&next) && (!decodedOne_ || IsDue(next))) {
        ShowNextPicture();
        return true;
    }
    return false;
}

void CPlayer::ShowStep() {
    for (int i = 0; i < kStepDecodeTries && video_ && video_->PendingPictures() == 0; ++i) {
        if (videoQueue_.Count() == 0) {
            ReadFrames(1, false, host_->KeyFramesOnly(channel_));
        }
        if (!DecodeAheadOne() && videoQueue_.Count() == 0 && ended_) {
            break;
        }
    }
    ShowNextPicture();
}

void CPlayer::DecodeLoopStep(DecodeThread& thread) {
    if (host_->KeyFramesOnly(channel_)) {
        if (videoQueue_.Count() == 0) {
            if (host_->GetFrameMode() == FrameMode::kBackward) {
                ReadBackwardKeyFrame();
            } else {
                ReadFrames(1, false, true);
            }
        }
    } else if (videoQueue_.Count() < kReadAheadFrames) {
        ReadFrames(1, false, false);
    }
    // Nothing plays the audio of a channel whose sound is off, and switching it on starts at
    // the clock: its queue is emptied, so that its ring starts over instead of creeping through
    // its whole capacity as the period plays.
    if (!wave_->IsSoundOn() && audioQueue_.Count() > kAudioTrimFrames) {
        audioQueue_.Clear();
    }

    if (stepPending_.exchange(false)) {
        ShowStep();
    } else if (!PresentDue() && !DecodeAheadOne()) {
        const uint32_t wait = WaitBeforeDueMs();
        if (wait > 0) {
            thread.WaitStop(wait);
        }
        return;
    }
    std::this_thread::yield();
}

void CPlayer::DecodeLoop(DecodeThread& thread) {
    lastDecodeTick_ = TickCountMs();
    while (!thread.StopEvent().IsSet()) {
        {
            CAutoLock lock(&lock_);
            DecodeLoopStep(thread);
        }
        if (ElapsedCheck(lastDecodeTick_, kRedrawAfterMs)) {
            bool redrawn = false;
            {
                // A seek on another thread may be decoding into the same display.
                CAutoLock lock(&lock_);
                if (video_ && video_->DisplayReady()) {
                    video_->Redraw();
                    lastDecodeTick_ = TickCountMs();
                    redrawn = true;
                }
            }
            if (!redrawn) {
                thread.WaitStop(kIdleSleepMs);
            }
        }
    }
}

void CPlayer::Start() {
    if (IsRunning()) {
        thread_->Stop(std::numeric_limits<uint32_t>::max());
    }
    decodedOne_ = false;
    tookPicture_ = false;
    stepPending_ = false;
    ClearQueues();
    wave_->Start();
    thread_->Start();
}

void CPlayer::Stop() {
    if (!IsRunning()) {
        return;
    }
    thread_->Stop(std::numeric_limits<uint32_t>::max());
    draw_->FreeDraw();
    if (wave_->IsSoundOn()) {
        wave_->Stop();
    }
}

bool CPlayer::IsRunning() const {
    return thread_->IsStarted();
}

void CPlayer::SoundOn(bool normalRate, uint64_t clock) {
    wave_->SoundOn(normalRate, clock);
}

void CPlayer::SoundOff() {
    wave_->SoundOff();
}

bool CPlayer::IsSoundOn() const {
    return wave_->IsSoundOn();
}

void CPlayer::PauseSound(bool pause) {
    CAutoLock lock(&lock_);
    wave_->Pause(pause);
}

void CPlayer::RateChanged(bool normalRate) {
    if (!wave_->IsSoundOn()) {
        return;
    }
    if (normalRate) {
        wave_->Start();
    } else {
        AVSHOW_WVStopWave(wave_->Port());  // sound-on stays: it plays again at normal rate
    }
}

void CPlayer::SetVolume(int volume) {
    wave_->SetVolume(volume);
}

void CPlayer::SetAudioSubChannel(int sub) {
    if (sub >= 0 && sub <= 4) {
        audioSubChannel_ = sub;
    }
}

void CPlayer::GetVideoSize(int* width, int* height) const {
    if (!video_) {
        if (width != nullptr) {
            *width = 352;
        }
        if (height != nullptr) {
            *height = 288;
        }
        return;
    }
    video_->GetPictureSize(width, height);
}

}  // namespace tv
