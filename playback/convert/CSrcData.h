#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "avfile_records.h"
#include "common/AviRecords.h"
#include "common/ReplacingFile.h"
#include "playback/convert/CSrcFile.h"
#include "playback/convert/CXvidEncore.h"
#include "playback/convert/FrameStepper.h"
#include "playback/convert/MosaicEncodeStage.h"
#include "playback/convert/MosaicPicture.h"

namespace tv {

class AviWriter;
class CAVFileMgr;
class CEvent;

// The channels of one conversion, read in step with a master clock: the master channel's frame
// times, and after the master's end its frame period on to the end of the last channel. A
// channel's frame is used in the step whose clock has reached its time, never earlier. In copy
// mode each step writes every channel's new H.264 frame into the channel's own video stream; in
// mosaic mode the decoded pictures are laid side by side and encoded to MPEG-4 into one stream,
// as many times as the clock's time since the previous step needs.
class CSrcData {
  public:
    static constexpr size_t kMaxChannels = 10;

    struct StepResult {
        bool ended = false;
        int32_t ms = 0;  // master's video time since the start time
    };

    CSrcData();
    ~CSrcData();
    CSrcData(const CSrcData&) = delete;
    CSrcData& operator=(const CSrcData&) = delete;

    // Opens a reader per file (decoding in mosaic mode), reports each first picture's size
    // (0 x 0 in copy mode) and picks the master. 0, or the first failing open's code, or 1 for
    // pictures that fit no mosaic.
    int Open(const CAVFileMgr& manager, const char* plugin, FileRecord* files,
             const int32_t* channels, int count, bool mosaic, PasswordEntry* passwords,
             int passwordCount, int32_t* widths, int32_t* heights);
    void Close();
    bool IsOpen() const { return !readers_.empty(); }

    // The end of the period: the latest end of the channels' recordings (absolute).
    uint64_t EndTime() const;
    // From the start time to the end of the period, in ms.
    int64_t LengthMs() const;
    // Whether path is one of the files read (the same file through any link).
    bool IsInput(const std::string& path) const;

    // The reader at index receives the audio and information frames; others keep theirs.
    void SetFrameCallback(int index, void* user, CSrcFile::FrameCallback callback);
    // The master to startMs after its first frame, the others to the master's time (within
    // their own recording: a channel that starts later is positioned at its first key frame);
    // every channel stops half a second after endMs, unless endMs reaches the end of the period.
    void Position(int32_t startMs, int32_t endMs);
    // Before the first step of a conversion.
    void Begin(AviWriter* writer);
    // One step; stop cuts short the repetitions of a long gap.
    StepResult Step(const CEvent* stop);
    // After the last step: writes the frame still being encoded.
    void Finish();

    bool Mosaic() const { return mosaic_; }
    size_t Count() const { return readers_.size(); }
    CSrcFile& Reader(size_t k) const { return *readers_[k]; }
    CSrcFile& Master() const { return *readers_[master_]; }
    size_t MasterIndex() const { return master_; }
    uint64_t StartTime() const { return startTime_; }
    int MaxFramesPerSecond() const { return maxFps_; }
    int OutputWidth() const { return width_; }
    int OutputHeight() const { return height_; }
    // Picture size of video stream k: the mosaic's, or in copy mode the size the stream's first
    // key frame decodes to (0 x 0 before it).
    int StreamWidth(size_t k) const;
    int StreamHeight(size_t k) const;
    const MosaicGrid& Grid() const { return grid_; }
    FourCC Codec() const;
    // Video streams of the output file: one in mosaic mode, one per channel in copy mode.
    size_t VideoStreams() const { return mosaic_ ? 1 : readers_.size(); }
    // Copy mode: the frames of the file before stream k's first chunk.
    uint32_t StreamStart(size_t k) const { return k < leading_.size() ? leading_[k] : 0; }
    // Clock times of the first and the last step that wrote video, and the number of such
    // steps.
    uint64_t FirstWrittenTime() const { return firstWritten_; }
    uint64_t LastWrittenTime() const { return lastWritten_; }
    uint32_t WrittenSteps() const { return writtenSteps_; }

  private:
    // Reads channel k on while its next frame is due at clock t; true when a frame was taken
    // in this step.
    bool Take(size_t k, uint64_t t);
    bool Finished(size_t k) const { return !pending_[k] && readers_[k]->Ended(); }
    void WriteCopy(const std::vector<bool>& fresh);
    void WriteMosaic(uint64_t t, const CEvent* stop);
    void WriteEncoded();

    std::vector<std::unique_ptr<CSrcFile>> readers_;
    size_t master_ = 0;
    uint64_t startTime_ = 0;
    int maxFps_ = 25;
    bool mosaic_ = false;
    MosaicGrid grid_;
    int width_ = 0;
    int height_ = 0;
    MosaicPicture picture_;
    std::vector<uint8_t> output_;
    CXvidEncore encoder_;
    MosaicEncodeStage stage_;
    FrameStepper stepper_;
    AviWriter* writer_ = nullptr;

    std::vector<std::optional<ReplacingFile::Identity>> inputs_;
    // Per channel: a frame read whose time the clock has not reached yet.
    std::vector<bool> pending_;
    // Mosaic: the cell of an ended channel has been made black.
    std::vector<bool> blanked_;
    // Copy: steps before each stream's first chunk.
    std::vector<uint32_t> leading_;
    uint64_t from_ = 0;
    uint64_t clock_ = 0;
    bool clockRunning_ = false;
    uint64_t clockLimit_ = 0;
    uint64_t periodUs_ = 40000;
    // Copy mode: a channel's stream starts with its first key frame, whose picture size the
    // stream's header gives.
    std::vector<bool> started_;
    std::vector<std::pair<int, int>> streamSizes_;
    std::vector<bool> fresh_;
    uint64_t firstWritten_ = 0;
    uint64_t lastWritten_ = 0;
    uint32_t writtenSteps_ = 0;
};

}  // namespace tv
