/*
 * Reads one channel of a recording through a plug-in file, one pair of frames per read, until a
 * read yields a video frame. With decoding on, video frames go to an H.264 decoder; otherwise the
 * reader keeps a view into the plug-in's buffer as the latest frame. Audio frames and information
 * frames are passed to the frame callback; without a decoder, information frames are first turned
 * into text records. Open places the file at its beginning and reads to the first useful frame.
 * Seek and SeekTime move the file, clear the end and read again. A stop time, once set, ends
 * reading when video reaches it.
 */
#include "playback/convert/CSrcFile.h"

#include <algorithm>
#include <limits>
#include <new>

#include "common/DiagLog.h"
#include "playback/decode/CVDECH264.h"
#include "playback/pluginhost/CAVFile.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tv {

namespace {

constexpr int kDefaultFramesPerSecond = 25;
constexpr uint64_t kStopMarginUs = 500000;

uint64_t TimeOf(const FrameDescriptor& frame) {
    // Joins the two halves into one microsecond time: timeHigh 1 and timeLow 5 give 4294967301.
    return (uint64_t{frame.timeHigh} << 32) | frame.timeLow;
}

}  // namespace

CSrcFile::CSrcFile() = default;

CSrcFile::~CSrcFile() {
    Close();
}

int CSrcFile::Open(const CAVFileMgr& manager, const char* plugin, FileRecord* file, int channel,
                   bool decode, PasswordEntry* passwords, int passwordCount) {
    Close();
    ended_ = false;
    lastVideoTime_ = 0;
    stopTime_ = 0;
    // Preset to 1, so a failed open that leaves the code at 0 still returns nonzero.
    int32_t result = 1;
    std::unique_ptr<CAVFile> opened =
        manager.OpenFile(plugin, file, channel, passwords, passwordCount, 1, &result);
    if (!opened) {
        return result != 0 ? result : 1;
    }
    RecordFileInfo info{};
    opened->GetFileInfo(&info);
    if (decode) {
        // On failure here the opened file is released with the local pointer, since file_ is not
        // set yet.
        try {
            decoder_ = std::make_unique<CVDECH264>(nullptr);
            decoder_->Init();
        } catch (const std::bad_alloc&) {
            TV_LOG(4, "CSrcFile::Open: no memory for the decoder");
            decoder_.reset();
            return 1;
        }
    }
    file_ = std::move(opened);
    info_ = info;
    keyFrame_ = false;
    frame_ = {};
    file_->SeekBegin();
    // Reads on to the first frame that yields something, so a newly opened reader already holds a
    // frame.
    Advance();
    return 0;
}

void CSrcFile::Close() {
    file_.reset();
    decoder_.reset();
    frame_ = {};
    keyFrame_ = false;
}

bool CSrcFile::Read() {
    if (!file_) {
        ended_ = true;
        return false;
    }
    bool produced = false;
    for (;;) {
        FrameDescriptor first{};
        FrameDescriptor second{};
        second.type = AVFILE_REQUEST_AUDIO;
        // A nonzero result ends the file; produced still reports what earlier passes of this call
        // gave.
        if (file_->Read(&first, &second) != 0) {
            ended_ = true;
            return produced;
        }
        bool video = false;
        // Both frames are processed, whatever the first gave.
        const bool fromFirst = Process(first, &video);
        const bool fromSecond = Process(second, &video);
        produced = produced || fromFirst || fromSecond;
        // Checked after both frames, so audio and information read with the last video frame still
        // reach the callback; a stop time of 0 means no stop.
        if (stopTime_ != 0 && stopTime_ <= lastVideoTime_) {
            ended_ = true;
            return produced;
        }
        // Pairs without video are read past, so each successful call ends on a video frame.
        if (video) {
            return produced;
        }
    }
}

bool CSrcFile::Process(const FrameDescriptor& frame, bool* video) {
    // Lengths beyond int32_t's range are skipped because the callback and the decoder take int32_t
    // lengths.
    if (frame.length == 0 || frame.data == nullptr ||
        frame.length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    const uint64_t time = TimeOf(frame);
    switch (frame.type) {
        case AVFILE_FRAME_KEY:
        case AVFILE_FRAME_VIDEO:
            *video = true;
            return ProcessVideo(frame, time);
        case AVFILE_FRAME_AUDIO:
            if (callback_ != nullptr) {
                callback_(AVFILE_FRAME_AUDIO, reinterpret_cast<const char*>(frame.data),
                          static_cast<int32_t>(frame.length), frame.timeLow, frame.timeHigh, user_);
            }
            return false;
        case AVFILE_FRAME_INFO:
            return ProcessInfo(frame, time);
        default:
            return false;
    }
}

bool CSrcFile::ProcessVideo(const FrameDescriptor& frame, uint64_t time) {
    keyFrame_ = frame.type == AVFILE_FRAME_KEY;
    lastVideoTime_ = time;
    if (decoder_) {
        // In decoding mode a frame counts as produced only when the decoder reports success.
        return decoder_->Decode(static_cast<int>(frame.type), frame.data,
                                static_cast<int>(frame.length), time);
    }
    if (frame.length > kMaxFrameBytes) {
        // Refused whole: an empty frame stands in for it, so that a stale one is not taken
        // for it and reading goes on.
        if (!oversizeLogged_) {
            TV_LOG(2, "CSrcFile::Read: video frame of %u bytes refused, at most %zu kept",
                   frame.length, kMaxFrameBytes);
            oversizeLogged_ = true;
        }
        frame_ = {};
        keyFrame_ = false;
        return true;
    }
    // Kept where the plug-in put it: a copy of every frame is a large part of a copy-mode
    // conversion's time, and nothing reads this file again before the frame is written.
    frame_ = {frame.data, frame.length};
    return true;
}

bool CSrcFile::ProcessInfo(const FrameDescriptor& frame, uint64_t time) {
    if (decoder_) {
        if (callback_ != nullptr) {
            callback_(AVFILE_FRAME_INFO, reinterpret_cast<const char*>(frame.data),
                      static_cast<int32_t>(frame.length), frame.timeLow, frame.timeHigh, user_);
        }
        return true;
    }
    // The record is built into a buffer that is reused, so the callback's data is valid only
    // during the call.
    GpsTextRecord::Build(frame.data, frame.length, time, textRecord_);
    if (callback_ != nullptr) {
        callback_(AVFILE_FRAME_INFO, reinterpret_cast<const char*>(textRecord_.data()),
                  static_cast<int32_t>(textRecord_.size()), frame.timeLow, frame.timeHigh, user_);
    }
    return true;
}

void CSrcFile::Advance() {
    // Read sets ended_ whenever the plug-in read fails, so this loop ends.
    while (!ended_) {
        if (Read()) {
            return;
        }
    }
}

void CSrcFile::SetStop(int32_t ms) {
    // A stop at the file's full length means reading to its end. Otherwise, with startUs 1000000
    // and ms 2000, the stop is 1000000 + 2000000 + 500000 = 3500000.
    if (ms == static_cast<int32_t>(info_.lengthMs)) {
        stopTime_ = 0;
        return;
    }
    stopTime_ = info_.startUs + static_cast<uint64_t>(int64_t{ms} * 1000) + kStopMarginUs;
}

void CSrcFile::Seek(int32_t ms) {
    if (!file_) {
        return;
    }
    file_->SeekKeyFrame(info_.startUs + static_cast<uint64_t>(int64_t{ms} * 1000));
    // The file is read again from the new place, also after it had ended.
    ended_ = false;
    Advance();
}

void CSrcFile::SeekTime(uint64_t time) {
    if (!file_) {
        return;
    }
    file_->SeekKeyFrame(time);
    ended_ = false;
    Advance();
    constexpr uint64_t kSlackUs = uint64_t{kAbsoluteSeekSlackMs} * 1000;
    // The key frame found may lie well before time: frames are read on until the video time comes
    // within the slack of time.
    while (!ended_ && lastVideoTime_ + kSlackUs <= time) {
        Read();
    }
}

void CSrcFile::SetFrameCallback(void* user, FrameCallback callback) {
    user_ = user;
    callback_ = callback;
}

bool CSrcFile::TakeLastFrame(uint8_t* out, size_t capacity, uint32_t* length,
                             bool* keyFrame) const {
    // An empty frame with a null out succeeds and reports length 0.
    if (decoder_ || !file_ || frame_.size() > capacity || (out == nullptr && !frame_.empty())) {
        return false;
    }
    std::ranges::copy(frame_, out);
    if (length != nullptr) {
        *length = static_cast<uint32_t>(frame_.size());
    }
    if (keyFrame != nullptr) {
        *keyFrame = keyFrame_;
    }
    return true;
}

int CSrcFile::FramesPerSecond() const {
    const auto fps = static_cast<int32_t>(info_.fps);
    // Files that give no positive rate are taken as 25 frames a second.
    return fps > 0 ? fps : kDefaultFramesPerSecond;
}

}  // namespace tv
