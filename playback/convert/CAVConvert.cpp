/*
 * Converts opened recordings into one AVI file on a thread. Open prepares the source and routes
 * its info and audio frames to OnFrame. Start checks the range, creates the AviWriter, gives it to
 * the audio part and the source, and starts the thread. ThreadBody steps the source until it ends,
 * fails or is stopped, then completes or abandons the file and reports the outcome through the
 * callback. HeaderInfo describes the streams from the writer's per-tag chunk counts, and
 * StopConvert waits for the thread before releasing the writer.
 */
#include "playback/convert/CAVConvert.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "common/DebugOut.h"
#include "common/DiagLog.h"
#include "playback/convert/AviWriter.h"
#include "playback/pluginhost/CAVFile.h"

namespace tv {

namespace {

constexpr uint32_t kWaitForever = std::numeric_limits<uint32_t>::max();
// A measured copy-mode rate this close to a whole number is that number.
constexpr double kWholeRateTolerance = 0.005;

}  // namespace

CAVConvert::CAVConvert() = default;

CAVConvert::~CAVConvert() {
    Close();
}

int CAVConvert::Open(const CAVFileMgr& manager, const char* plugin, FileRecord* files,
                     const int32_t* channels, int count, bool mosaic, int audioIndex,
                     PasswordEntry* passwords, int passwordCount, int32_t* widths,
                     int32_t* heights) {
    // Reopening ends any conversion and closes the source first.
    Close();
    int result = source_.Open(manager, plugin, files, channels, count, mosaic, passwords,
                              passwordCount, widths, heights);
    if (result != 0) {
        return result;
    }
    audioIndex_ = audioIndex;
    // OnFrame receives this object as its user pointer; audioIndex picks the channel whose audio
    // is written.
    source_.SetFrameCallback(audioIndex, this, &CAVConvert::OnFrame);
    // A nonzero byte at AVFILE_KIND_BYTE of the first record's path sets wholeChunk_, which
    // audio_.Begin later receives.
    wholeChunk_ = static_cast<int8_t>(files[0].path[AVFILE_KIND_BYTE]) != 0;
    return 0;
}

void CAVConvert::SetCallback(void* user, AVPLAY_ConvertCallback callback) {
    std::lock_guard lock(callbackLock_);
    user_ = user;
    callback_ = callback;
}

const CAVFile* CAVConvert::AudioFile() const {
    // The audio comes from the chosen channel, so its format is that channel's.
    if (audioIndex_ >= 0 && static_cast<size_t>(audioIndex_) < source_.Count()) {
        return source_.Reader(static_cast<size_t>(audioIndex_)).File();
    }
    return source_.Master().File();
}

int CAVConvert::Start(int32_t startMs, int32_t endMs, const char* path, int32_t flag) {
    // 1 for any refusal or failure, 0 once the thread has started.
    if (writer_ || !source_.IsOpen() || path == nullptr) {
        return 1;
    }
    // A range outside the recording would convert from wherever the readers happen to be.
    const int64_t length = source_.LengthMs();
    // A length that is not positive skips the check against the recording's end.
    if (startMs < 0 || endMs <= startMs || (length > 0 && startMs >= length)) {
        TV_LOG(3, "CAVConvert::Start: range %d..%d outside the recording of %lld ms", startMs,
               endMs, static_cast<long long>(length));
        return 1;
    }
    if (source_.IsInput(path)) {
        TV_LOG(3, "CAVConvert::Start: %s is one of the recordings converted", path);
        return 1;
    }
    // The writer stays local until Create succeeds, so writer_ stays null after a failure and
    // Start can be called again; error_ keeps the reason.
    auto writer = std::make_unique<AviWriter>();
    failed_ = false;
    error_ = 0;
    if (!writer->Create(path)) {
        error_ = writer->Error();
        return 1;
    }
    writer_ = std::move(writer);
    flag_ = flag;
    const uint64_t startSecond = source_.StartTime() / 1000000;
    // Example: a start time of 1700000000000000 microseconds and startMs 90500 give 1700000000 +
    // 90 seconds; milliseconds are truncated.
    startSecond_ = static_cast<uint32_t>(startSecond + static_cast<uint64_t>(startMs / 1000));
    endSecond_ = static_cast<uint32_t>(startSecond + static_cast<uint64_t>(endMs / 1000));

    audioFormat_ = AudioFormat{};
    int32_t parameter = 0;
    // With no audio file the format stays zeroed.
    if (const CAVFile* file = AudioFile()) {
        file->GetWaveFormat(&audioFormat_, &parameter);
    }
    audio_.Begin(audioFormat_, parameter, wholeChunk_, writer_.get());
    source_.Begin(writer_.get());
    source_.Position(startMs, endMs);
    if (!CThreadBase::Start()) {
        // Undoes the writer and the audio setup when the thread cannot start.
        writer_->Abandon();
        writer_.reset();
        audio_.End();
        return 1;
    }
    return 0;
}

uint32_t CAVConvert::ThreadBody() {
    DebugPrint("CAVConvert::ThreadBody: conversion begins");
    int32_t lastMs = 0;
    bool ended = false;
    bool failed = false;
    for (uint32_t step = 0; !StopEvent().IsSet(); ++step) {
        CSrcData::StepResult result = source_.Step(&StopEvent());
        lastMs = result.ms;
        // A write that failed (disk full, I/O error) ends the job: nothing after it could be
        // completed into a valid file.
        if (writer_->Failed()) {
            failed = true;
            break;
        }
        if (result.ended) {
            ended = true;
            break;
        }
        // Step 0 is included, so the first progress report comes at once.
        if (step % kProgressSteps == 0) {
            Report(AVPLAY_CONVERT_RUNNING, result.ms);
        }
        // Other threads get their turn now and then; a sleep here would only hold up the
        // conversion.
        if (step % kPauseSteps == 0) {
            std::this_thread::yield();
        }
    }
    // Runs on every exit, so a stopped conversion still leaves a complete file of what was
    // written.
    const bool completed = FinishFile(failed);
    if (!completed) {
        TV_LOG(4, "CAVConvert::ThreadBody: the conversion failed after %d ms: %s", lastMs,
               std::strerror(error_));
        Report(AVPLAY_CONVERT_FAILED, lastMs);
    } else if (ended && !StopEvent().IsSet()) {
        Report(AVPLAY_CONVERT_FINISHED, lastMs);
    } else {
        // Stopped: how far the completed file reaches.
        Report(AVPLAY_CONVERT_RUNNING, lastMs);
    }
    DebugPrint("CAVConvert::ThreadBody: conversion ends");
    return 0;
}

bool CAVConvert::FinishFile(bool failed) {
    // The source finishes before HeaderInfo reads its values and the writer's counts.
    source_.Finish();
    if (!failed && writer_->Complete(HeaderInfo())) {
        return true;
    }
    // The error is read before Abandon drops the file.
    error_ = writer_->Error();
    writer_->Abandon();
    failed_ = true;
    return false;
}

void CAVConvert::Report(int32_t state, int32_t ms) {
    std::lock_guard lock(callbackLock_);
    // The callback runs under the lock, so SetCallback cannot swap it during a call.
    if (callback_ != nullptr) {
        callback_(state, ms, user_);
    }
}

void CAVConvert::OnFrame(int32_t frameType, const char* data, int32_t length, uint32_t /*timeLow*/,
                         uint32_t /*timeHigh*/, void* user) {
    auto* self = static_cast<CAVConvert*>(user);
    if (self == nullptr || self->writer_ == nullptr || data == nullptr || length <= 0) {
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (frameType == AVFILE_FRAME_INFO) {
        // The return value is ignored: a write failure shows up through Failed in ThreadBody, and
        // a refused chunk is simply dropped.
        self->writer_->WriteChunk(AviHeader::TextTag(self->source_.VideoStreams()), bytes,
                                  static_cast<uint32_t>(length), 0);
    } else if (frameType == AVFILE_FRAME_AUDIO) {
        self->audio_.OnChunk(bytes, static_cast<size_t>(length));
    }
}

bool CAVConvert::StopConvert() {
    if (!writer_) {
        // With no conversion running, the last outcome is returned.
        return !failed_;
    }
    // The worker completes the file, or gives it up, before it ends.
    CThreadBase::Stop(kWaitForever);
    audio_.End();
    // The writer is released only after the thread has ended and the audio part let go of it.
    writer_.reset();
    return !failed_;
}

bool CAVConvert::Close() {
    const bool ok = StopConvert();
    source_.Close();
    return ok;
}

double CAVConvert::WrittenFrameRate() const {
    // 25 when no source is open.
    const int nominal = source_.IsOpen() ? source_.Master().FramesPerSecond() : 25;
    if (source_.Mosaic()) {
        // One output frame per master frame period.
        return nominal;
    }
    // Copy mode writes one frame per master frame: measure the rate over the frames written.
    const uint32_t steps = source_.WrittenSteps();
    const uint64_t span = source_.LastWrittenTime() - source_.FirstWrittenTime();
    // Reversed times would wrap the unsigned span, so they also fall back to the nominal rate.
    if (steps < 2 || span == 0 || source_.LastWrittenTime() < source_.FirstWrittenTime()) {
        return nominal;
    }
    // Example: 251 frames over 10000000 microseconds give 250 / 10 = 25.0.
    double rate = static_cast<double>(steps - 1) * 1e6 / static_cast<double>(span);
    const double whole = std::round(rate);
    // Example: 29.97 lies within 30 * 0.005 = 0.15 of 30, so it is written as 30.
    if (whole > 0 && std::fabs(rate - whole) <= whole * kWholeRateTolerance) {
        rate = whole;
    }
    return rate;
}

AviFileInfo CAVConvert::HeaderInfo() const {
    AviFileInfo info;
    info.frameRate = WrittenFrameRate();
    info.startSecond = startSecond_;
    info.endSecond = endSecond_;
    for (size_t k = 0; k < source_.VideoStreams(); ++k) {
        AviVideoStreamInfo video;
        video.width = static_cast<uint32_t>(source_.StreamWidth(k));
        video.height = static_cast<uint32_t>(source_.StreamHeight(k));
        video.handler = source_.Codec();
        // Each stream's frame count is the number of chunks written under its tag.
        video.frames = writer_->ChunkCount(AviHeader::VideoTag(k));
        video.start = source_.StreamStart(k);
        info.video.push_back(video);
    }
    info.audio.channels = audioFormat_.format.nChannels;
    info.audio.samplesPerSec = audioFormat_.format.nSamplesPerSec;
    info.audio.bitsPerSample = audioFormat_.format.wBitsPerSample;
    info.audio.frameLength = static_cast<uint32_t>(audioFormat_.frameLength);
    // The PCM bytes are those written under the audio tag.
    info.audio.bytes = writer_->ChunkBytes(AviHeader::kAudioTag);
    return info;
}

}  // namespace tv
