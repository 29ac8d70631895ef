#include "playback/convert/CSrcData.h"

#include <algorithm>
#include <span>

#include "common/CEvent.h"
#include "playback/convert/AviHeader.h"
#include "playback/convert/AviWriter.h"
#include "playback/decode/CVDEC.h"
#include "playback/decode/H264PictureSize.h"

namespace tv {

CSrcData::CSrcData() = default;

CSrcData::~CSrcData() {
    Close();
}

int CSrcData::Open(const CAVFileMgr& manager, const char* plugin, FileRecord* files,
                   const int32_t* channels, int count, bool mosaic, PasswordEntry* passwords,
                   int passwordCount, int32_t* widths, int32_t* heights) {
    Close();
    if (files == nullptr || channels == nullptr || count <= 0 ||
        static_cast<size_t>(count) > kMaxChannels) {
        return 1;
    }
    mosaic_ = mosaic;
    for (int i = 0; i < count; ++i) {
        auto reader = std::make_unique<CSrcFile>();
        int result =
            reader->Open(manager, plugin, &files[i], channels[i], mosaic, passwords, passwordCount);
        if (result != 0) {
            Close();
            return result;
        }
        int width = 0;
        int height = 0;
        if (mosaic && reader->Decoder() != nullptr) {
            reader->Decoder()->GetPictureSize(&width, &height);
        }
        if (widths != nullptr) {
            widths[i] = width;
        }
        if (heights != nullptr) {
            heights[i] = height;
        }
        readers_.push_back(std::move(reader));
        inputs_.push_back(ReplacingFile::IdentityOf(files[i].path));
    }

    // The earliest channel paces the conversion, unless another one has more frames a second.
    master_ = 0;
    maxFps_ = readers_[0]->FramesPerSecond();
    for (size_t k = 1; k < readers_.size(); ++k) {
        if (readers_[k]->FirstFrameTime() < readers_[master_]->FirstFrameTime()) {
            master_ = k;
        }
        maxFps_ = std::max(maxFps_, readers_[k]->FramesPerSecond());
    }
    if (maxFps_ > readers_[master_]->FramesPerSecond()) {
        for (size_t k = 0; k < readers_.size(); ++k) {
            if (readers_[k]->FramesPerSecond() == maxFps_) {
                master_ = k;
                break;
            }
        }
    }
    startTime_ = readers_[master_]->FirstFrameTime();

    grid_ = MosaicGrid::For(readers_.size());
    if (mosaic) {
        int firstWidth = 0;
        int firstHeight = 0;
        readers_[0]->Decoder()->GetPictureSize(&firstWidth, &firstHeight);
        for (size_t k = 1; k < readers_.size(); ++k) {
            int width = 0;
            int height = 0;
            readers_[k]->Decoder()->GetPictureSize(&width, &height);
            if (width != firstWidth && height != firstHeight) {
                Close();
                return 1;
            }
        }
        if (!picture_.Create(grid_, firstWidth, firstHeight) ||
            !encoder_.Create(picture_.Width(), picture_.Height(),
                             readers_[master_]->FramesPerSecond())) {
            Close();
            return 1;
        }
        width_ = picture_.Width();
        height_ = picture_.Height();
        output_.assign(std::max(2 * static_cast<size_t>(width_) * static_cast<size_t>(height_),
                                CXvidEncore::MaxFrameBytes(width_, height_)),
                       0);
    } else {
        // Frames are written from the readers' own buffers.
        width_ = 0;
        height_ = 0;
    }
    return 0;
}

void CSrcData::Close() {
    stage_.Stop();
    encoder_.Destroy();
    readers_.clear();
    inputs_.clear();
    output_.clear();
    output_.shrink_to_fit();
    picture_ = MosaicPicture();
    writer_ = nullptr;
    master_ = 0;
    startTime_ = 0;
    width_ = 0;
    height_ = 0;
}

int CSrcData::StreamWidth(size_t k) const {
    if (mosaic_) {
        return width_;
    }
    return k < streamSizes_.size() ? streamSizes_[k].first : 0;
}

int CSrcData::StreamHeight(size_t k) const {
    if (mosaic_) {
        return height_;
    }
    return k < streamSizes_.size() ? streamSizes_[k].second : 0;
}

FourCC CSrcData::Codec() const {
    return mosaic_ ? MakeFourCC("xvid") : MakeFourCC("h264");
}

void CSrcData::SetFrameCallback(int index, void* user, CSrcFile::FrameCallback callback) {
    for (size_t k = 0; k < readers_.size(); ++k) {
        readers_[k]->SetFrameCallback(static_cast<int>(k) == index ? user : nullptr,
                                      static_cast<int>(k) == index ? callback : nullptr);
    }
}

uint64_t CSrcData::EndTime() const {
    uint64_t end = startTime_;
    for (const auto& reader : readers_) {
        const uint64_t first = reader->FirstFrameTime();
        const uint64_t stop = reader->Info().stopUs;  // a packed field: copied, not bound
        end = std::max({end, first, stop});
    }
    return end;
}

int64_t CSrcData::LengthMs() const {
    return static_cast<int64_t>((EndTime() - startTime_) / 1000);
}

bool CSrcData::IsInput(const std::string& path) const {
    const std::optional<ReplacingFile::Identity> output = ReplacingFile::IdentityOf(path);
    return output && std::ranges::find(inputs_, output) != inputs_.end();
}

void CSrcData::Position(int32_t startMs, int32_t endMs) {
    if (!IsOpen()) {
        return;
    }
    from_ = startTime_ + static_cast<uint64_t>(std::max<int64_t>(startMs, 0) * 1000);
    const uint64_t end = startTime_ + static_cast<uint64_t>(std::max<int64_t>(endMs, 0) * 1000);
    constexpr uint64_t kStopMarginUs = 500000;
    const uint64_t stop = end >= EndTime() ? 0 : end + kStopMarginUs;
    CSrcFile& master = Master();
    master.SetStopTime(stop);
    master.Seek(startMs);
    const uint64_t t = master.Ended() ? from_ : master.LastVideoTime();
    for (size_t k = 0; k < readers_.size(); ++k) {
        CSrcFile& reader = *readers_[k];
        pending_[k] = !reader.Ended();
        if (k == master_) {
            continue;
        }
        reader.SetStopTime(stop);
        // The recording reader refuses times outside the file and would read on from where
        // it is; a channel starting later must start at its own first key frame.
        const uint64_t first = reader.FirstFrameTime();
        const uint64_t last = std::max(first, static_cast<uint64_t>(reader.Info().stopUs));
        reader.SeekTime(std::clamp(t, first, last));
        pending_[k] = !reader.Ended();
    }
    clockRunning_ = false;
    clock_ = from_;
    // The clock runs on by itself no further than the end of the period.
    clockLimit_ =
        (stop != 0 ? std::min(stop, EndTime() + kStopMarginUs) : EndTime() + kStopMarginUs);
}

void CSrcData::Begin(AviWriter* writer) {
    writer_ = writer;
    // Every file starts with a key frame: a fresh encoder for each conversion.
    stage_.Stop();
    if (mosaic_ && IsOpen() && encoder_.Create(width_, height_, Master().FramesPerSecond())) {
        // Without the stage every frame is encoded on the worker.
        stage_.Start(&encoder_, picture_.PlaneBytes(), output_.size());
    }
    const int fps = IsOpen() ? Master().FramesPerSecond() : 25;
    stepper_.Reset(fps);
    periodUs_ = 1000000 / static_cast<uint64_t>(fps > 0 ? fps : 25);
    pending_.assign(readers_.size(), false);
    blanked_.assign(readers_.size(), false);
    leading_.assign(readers_.size(), 0);
    started_.assign(readers_.size(), false);
    streamSizes_.assign(readers_.size(), {0, 0});
    fresh_.assign(readers_.size(), false);
    firstWritten_ = 0;
    lastWritten_ = 0;
    writtenSteps_ = 0;
    if (mosaic_) {
        // Until its first frame is due a channel shows black.
        for (size_t k = 0; k < readers_.size(); ++k) {
            picture_.Blank(k);
        }
    }
}

bool CSrcData::Take(size_t k, uint64_t t) {
    CSrcFile& reader = *readers_[k];
    bool taken = false;
    for (;;) {
        if (!pending_[k]) {
            // In copy mode the frame taken lives in the plug-in's buffer until it is written:
            // one frame a step.
            if (reader.Ended() || (taken && !mosaic_)) {
                break;
            }
            reader.Read();
            pending_[k] = !reader.Ended();
            if (!pending_[k]) {
                break;
            }
        }
        if (reader.LastVideoTime() > t) {
            break;
        }
        pending_[k] = false;
        taken = true;
        if (mosaic_) {
            // Placed now: reading on decodes the next frame over this picture.
            if (CVDEC* decoder = reader.Decoder()) {
                decoder->WithPicture([&](const YuvView& p) { picture_.Place(k, p); });
            }
        }
    }
    // The last frame is shown for its own step; black from the next one on.
    if (mosaic_ && !taken && Finished(k) && !blanked_[k]) {
        picture_.Blank(k);
        blanked_[k] = true;
    }
    return taken;
}

CSrcData::StepResult CSrcData::Step(const CEvent* stop) {
    StepResult result;
    if (!IsOpen()) {
        result.ended = true;
        return result;
    }
    // The master's next frame sets the clock; once the master has ended, its frame period
    // carries the clock on to the end of the last channel.
    CSrcFile& master = Master();
    if (!pending_[master_] && !master.Ended()) {
        master.Read();
        pending_[master_] = !master.Ended();
    }
    uint64_t t = 0;
    if (pending_[master_]) {
        t = std::max(master.LastVideoTime(), clockRunning_ ? clock_ : uint64_t{0});
    } else {
        t = clockRunning_ ? clock_ + periodUs_ : from_;
        if (t > clockLimit_) {
            // Frames timed beyond the end of every recording would keep the clock going.
            result.ended = true;
            result.ms =
                clock_ > startTime_ ? static_cast<int32_t>((clock_ - startTime_) / 1000) : 0;
            return result;
        }
    }
    bool any = false;
    bool left = false;
    for (size_t k = 0; k < readers_.size(); ++k) {
        fresh_[k] = Take(k, t);
        any = any || fresh_[k];
        left = left || !Finished(k);
    }
    if (!any && !left) {
        result.ended = true;
        result.ms = clock_ > startTime_ ? static_cast<int32_t>((clock_ - startTime_) / 1000) : 0;
        return result;
    }
    clock_ = t;
    clockRunning_ = true;
    result.ms = t > startTime_ ? static_cast<int32_t>((t - startTime_) / 1000) : 0;
    if (writer_ != nullptr) {
        if (mosaic_) {
            WriteMosaic(t, stop);
        } else {
            WriteCopy(fresh_);
        }
        if (writtenSteps_ == 0) {
            firstWritten_ = t;
        }
        lastWritten_ = t;
        ++writtenSteps_;
    }
    return result;
}

void CSrcData::WriteCopy(const std::vector<bool>& fresh) {
    for (size_t k = 0; k < readers_.size(); ++k) {
        const FourCC tag = AviHeader::VideoTag(k);
        const CSrcFile& reader = *readers_[k];
        // Written straight from the reader's buffer, which holds at most its 1 MiB.
        const std::span<const uint8_t> frame = reader.LastFrame();
        const bool key = reader.LastKeyFrame();
        if (!fresh[k] || (!started_[k] && !key)) {
            if (!started_[k]) {
                // Before its first key frame a stream has no chunks: its start in the header
                // keeps it in step.
                ++leading_[k];
            } else if (!Finished(k)) {
                // No new frame this step: an empty chunk keeps the stream's time, and no
                // frame is given twice to a decoder.
                writer_->WriteChunk(tag, frame.data(), 0, 0);
            }
            continue;
        }
        if (!started_[k]) {
            started_[k] = true;
            // For the stream header, from the parameter sets: decoding a D1 key frame would
            // take as long as copying a minute of recording.
            const H264PictureSize size = H264PictureSize::Of(frame);
            streamSizes_[k] = {size.width, size.height};
        }
        writer_->WriteChunk(tag, frame.data(), static_cast<uint32_t>(frame.size()),
                            key ? AviWriter::kKeyFrameFlag : 0);
    }
}

void CSrcData::WriteMosaic(uint64_t t, const CEvent* stop) {
    // The pictures were placed as their frames were taken.
    const uint32_t frames = stepper_.Step(t);
    const FourCC tag = AviHeader::VideoTag(0);
    // The frame of the previous step comes first.
    WriteEncoded();
    if (frames == 1 && stage_.Running()) {
        stage_.Submit(picture_.Data());
        return;
    }
    for (uint32_t i = 0; i < frames; ++i) {
        if (i > 0 && stop != nullptr && stop->IsSet()) {
            break;
        }
        bool key = false;
        // A picture the encoder fails on leaves an empty chunk: the stream keeps its timing.
        const size_t bytes =
            encoder_.Encode(picture_.Data(), output_.data(), output_.size(), &key).value_or(0);
        writer_->WriteChunk(tag, output_.data(), static_cast<uint32_t>(bytes),
                            key ? AviWriter::kKeyFrameFlag : 0);
    }
}

void CSrcData::WriteEncoded() {
    if (const std::optional<MosaicEncodeStage::Frame> frame = stage_.Collect()) {
        if (writer_ != nullptr) {
            writer_->WriteChunk(AviHeader::VideoTag(0), frame->data,
                                static_cast<uint32_t>(frame->bytes),
                                frame->key ? AviWriter::kKeyFrameFlag : 0);
        }
    }
}

void CSrcData::Finish() {
    WriteEncoded();
}

}  // namespace tv
