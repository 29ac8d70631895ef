#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avfile_records.h"
#include "avshow.h"
#include "common/CMutexLock.h"
#include "common/CThreadBase.h"
#include "playback/group/FrameQueue.h"

namespace tv {

class CAVFile;
class CAVFileMgr;
class CDraw;
class CVDEC;
class CWave;
class WaterMarkText;
class ChannelHost;

// One channel of a playback group: its recording file, the video and audio queues filled from
// it, the decoder that shows its pictures on the channel's display port, its sound, and the
// decoding thread that shows each picture when the group clock says it is due.
class CPlayer {
  public:
    static constexpr uint32_t kVideoQueueFrames = 300;
    static constexpr size_t kVideoQueueBytes = 1536000;
    static constexpr uint32_t kAudioQueueFrames = 100000;
    static constexpr size_t kAudioQueueBytes = 51200000;
    static constexpr size_t kFrameBufferSize = 409600;

    // Opens the display port and the sound port; host outlives the player.
    CPlayer(ChannelHost* host, int channel);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Opens the channel's file through the plug-ins (plugin may be null: the first that
    // accepts); 0 or the plug-in's failure code, the player then stays closed.
    int Open(const CAVFileMgr& manager, const char* plugin, int position, FileRecord* file,
             HWND window, PasswordEntry* passwords, int passwordCount, int checkPassword);
    // Stops the thread, closes the file and the decoders.
    void Close();

    int Channel() const { return channel_; }
    const RecordFileInfo& Info() const { return info_; }
    uint64_t FirstFrameTime() const { return info_.startUs; }
    CAVFile* File() const { return file_.get(); }
    CDraw& Draw() const { return *draw_; }
    CMutexLock& Lock() { return lock_; }

    // Reading into the queues.
    void ReadFrames(int n, bool keyFrameFirst, bool keyFramesOnly);
    void ReadBackwardKeyFrame();
    bool Ended() const { return ended_; }
    // The reading has ended and the last picture taken from the queue has been on the screen
    // for one frame period: the channel may close without cutting its end.
    bool Finished() const;
    // A picture has been decoded and drawn since the thread started.
    bool HasPicture() const { return decodedOne_; }

    // Positions the file at the key frame at time and shows the picture there.
    void Seek(uint64_t time);
    // Shows the first picture of the file.
    void FirstPicture();
    // Reads the file to its end, delivering every information frame through the host.
    void ReadAllInfoFrames();
    // The first valid 44-byte GPS block within maxReads pairs, copied to out; false when none.
    bool ReadFirstGPSInfo(int maxReads, void* out);
    // Steps back through the key frames (nothing queued) to the first one earlier than time.
    std::optional<uint64_t> PreviousKeyFrameBefore(uint64_t time);
    // Time of the oldest picture decoded and waiting, else of the oldest queued video or
    // information frame.
    std::optional<uint64_t> OldestVideoTime();
    // The time a forward step shows: OldestVideoTime, reading the next pair when nothing waits.
    std::optional<uint64_t> StepTarget();
    // The decoding thread shows the next picture once, due or not.
    void StepForward() { stepPending_ = true; }
    void ClearQueues();
    FrameQueue& VideoQueue() { return videoQueue_; }
    FrameQueue& AudioQueue() { return audioQueue_; }

    // One decoding step: pop, deliver information frames, watermark text, decode. True when a
    // picture was produced.
    bool DecodeStep();

    // The decoding thread: Start clears the queues and the decoded-one flag and starts the
    // sound when it is on; Stop waits for the thread, frees the display and turns sound off.
    void Start();
    void Stop();
    bool IsRunning() const;

    // Sound.
    void SoundOn(bool normalRate, uint64_t clock);
    void SoundOff();
    bool IsSoundOn() const;
    void PauseSound(bool pause);
    // Rate changes: the port plays at normal speed only, the sound-on state is kept.
    void RateChanged(bool normalRate);
    void SetVolume(int volume);
    // 0-4; other values are ignored.
    void SetAudioSubChannel(int sub);

    // Pictures. The decoder is null while the player is closed.
    CVDEC* Video() const { return video_.get(); }
    void GetVideoSize(int* width, int* height) const;

  private:
    class DecodeThread;
    enum class ReadWay { kForward, kBackwardKeyFrame };

    // The one read of the file: the next pair, or the pair of the previous key frame; second
    // carries the request in. False at the end (or the start) of the file, or without a file.
    bool ReadPair(ReadWay way, FrameDescriptor& first, FrameDescriptor& second) const;
    // Routes a read descriptor into the queues.
    void Route(const FrameDescriptor& frame);
    void PushAudio(const FrameHeader& header, const uint8_t* data);
    // The decoding thread's loop and one pass of it under the channel lock.
    void DecodeLoop(DecodeThread& thread);
    void DecodeLoopStep(DecodeThread& thread);
    // Decodes the next queued frame into the pictures waiting to be shown (an information
    // frame waits on its own); false when nothing was taken.
    bool DecodeAheadOne();
    // Shows the next waiting picture or delivers the next waiting information frame when its
    // time has come (at once before the first picture of a start); false when none was due.
    bool PresentDue();
    void ShowNextPicture();
    void ShowStep();
    void DeliverHeldInfo(uint64_t upTo, bool all);
    uint64_t PresentLeadUs() const;
    // True when a frame of time t is to be shown against the group clock now.
    bool IsDue(uint64_t time) const;
    // True when a frame of time t is close enough to the clock to be decoded ahead.
    bool WithinLead(uint64_t time) const;
    // How far ahead of the clock this channel decodes, in clock microseconds.
    uint64_t DecodeLeadUs() const;
    // The frame period the file states, else 40 ms.
    uint64_t FramePeriodUs() const;
    // How long to wait for the next picture to become due.
    uint32_t WaitBeforeDueMs();
    void CountUnshown();
    // Logs, once per file, a frame too long for the frame buffer.
    void NoteDropped(int length);
    FrameDescriptor PlaybackRequest() const;

    ChannelHost* host_;
    CMutexLock lock_;
    std::unique_ptr<CDraw> draw_;
    std::unique_ptr<WaterMarkText> waterMark_;
    std::unique_ptr<CWave> wave_;
    std::unique_ptr<CAVFile> file_;
    std::unique_ptr<CVDEC> video_;
    RecordFileInfo info_{};
    FrameQueue videoQueue_;
    FrameQueue audioQueue_;
    // Information frames taken while decoding ahead: they reach the host at their time.
    FrameQueue heldInfo_;
    std::vector<uint8_t> frameBuffer_;
    // Time stamp of the last picture shown (or taken for decoding by a seek).
    std::atomic<uint64_t> lastTakenUs_{0};
    // Frames taken from the video queue and not yet shown or delivered; raised before a frame
    // is taken, so that the end check never sees a frame nowhere.
    std::atomic<size_t> unshown_{0};
    // The clock as last seen by the decoding thread, and when it was seen to change.
    uint64_t seenClock_ = 0;
    uint32_t seenClockTick_ = 0;
    int channel_;
    std::atomic<uint32_t> lastDecodeTick_{0};
    std::atomic<int> audioSubChannel_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> decodedOne_{false};
    std::atomic<bool> tookPicture_{false};
    std::atomic<bool> stepPending_{false};
    bool oversizeLogged_ = false;
    // The last backward key-frame read returned the file's first key frame.
    bool reachedStart_ = false;
    std::unique_ptr<DecodeThread> thread_;
};

}  // namespace tv
