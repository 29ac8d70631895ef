/*
 * Plays back one recording. Open walks the container with aviinfo_open, points a MoviScanner at
 * the same file, derives the frame rate, start and stop times and audio format, and checks the
 * password of a protected recording. ReadFrame then takes chunks from the scanner in file order,
 * stamping each video frame by its position cursor_ and deciphering the start of SPS-led frames.
 * SeekTime, NextKeyFrame and PrevKeyFrame move cursor_ and the scanner together through the
 * index's key frames. The entries nest (Open calls Release, SeekBegin calls SeekTime), so lock_ is
 * taken again by a thread that already holds it.
 */
#include "CFileAviBrio.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "CompositeFlag.h"
#include "FileSource.h"
#include "InfoConverter.h"
#include "RecordFileName.h"
#include "common/CAutoLock.h"
#include "common/DebugOut.h"
#include "common/TimeConv.h"
#include "common/Utils.h"

namespace tv::brio {

namespace {

constexpr uint64_t kMicros = 1000000;
constexpr int64_t kFileTimeEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
constexpr int kNalSps = 7;
constexpr int kNalIdr = 5;
constexpr int kNalDelimiter = 9;
constexpr int kMinNameRate = 7;

uint64_t SecondsToMicros(int32_t seconds) {
    // Multiplies in 64 bits so that 32-bit seconds cannot overflow, e.g. 100 s gives 100000000 µs.
    return static_cast<uint64_t>(static_cast<int64_t>(seconds) * static_cast<int64_t>(kMicros));
}

SYSTEMTIME SecondsToSystemTime(int32_t seconds) {
    // FILETIME counts 100 ns ticks from 1601. For 0 seconds this gives 11644473600 * 10^7 ticks,
    // split into the low and high 32-bit words.
    uint64_t ticks =
        static_cast<uint64_t>(static_cast<int64_t>(seconds) + kFileTimeEpochSeconds) * 10000000ULL;
    return FileTimeToSystemTime(
        FILETIME{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)});
}

int NalType(uint8_t byte) {
    // The low five bits of a NAL header byte hold the unit type.
    return byte & 0x1f;
}

// Frames past the index have no flags of their own: their NAL units tell.
bool LooksLikeKeyFrame(const uint8_t* payload, size_t length) {
    if (CFileAviBrio::StartsWithSps(payload, length)) {
        return true;
    }
    // Byte 4 is read as the first NAL unit's header; type 5 is an IDR slice.
    return length > 4 && NalType(payload[4]) == kNalIdr;
}

}  // namespace

CFileAviBrio::CFileAviBrio(const BrioSettings& settings)
    : settings_(settings), frame_(std::make_unique_for_overwrite<uint8_t[]>(kFrameBufferSize)) {}

CFileAviBrio::~CFileAviBrio() {
    Release();
}

bool CFileAviBrio::StartsWithSps(const uint8_t* payload, size_t length) {
    // A payload of four bytes or fewer has no NAL header at byte 4.
    if (length <= 4) {
        return false;
    }
    if (NalType(payload[4]) == kNalSps) {
        return true;
    }
    // An access unit delimiter at byte 4, followed by an SPS header expected at byte 10, also
    // counts.
    return NalType(payload[4]) == kNalDelimiter && length > 10 && NalType(payload[10]) == kNalSps;
}

size_t CFileAviBrio::CipherBlocks(size_t length) {
    // Example: a 100-byte frame gives (100 - 24) / 8 = 9 blocks, and a 1000-byte frame gives 122,
    // capped to 32. A trailing partial block stays plain.
    if (length <= kCipherAt) {
        return 0;
    }
    return std::min(kCipherBlocks, (length - kCipherAt) / DesCipher::kBlockSize);
}

int CFileAviBrio::Open(const FileRecord& file, int channel, const PasswordEntry* passwords,
                       int count, int checkPassword) {
    // Every open starts from a closed state, so a failed open leaves no earlier file behind.
    CAutoLock lock(&lock_);
    Release();
    ResetDescription();
    size_t pathLength = strnlen(file.path, sizeof file.path);
    // If strnlen reaches the buffer size, the path has no terminator and is refused with 1.
    if (pathLength == sizeof file.path) {
        return 1;
    }
    avi_ = aviinfo_open(file.path, settings_.passwordKey());
    // Return codes: 1 when the container or the scanner fails, 2 when the password does not match,
    // 0 when the file is open.
    if (!avi_ || !scanner_.Init(FileSource::Open(file.path))) {
        Release();
        return 1;
    }
    const RecordHeader& header = avi_->header;
    composite_ = header.composite;
    CompositeFlag::Set(composite_);

    std::optional<int> rate = RecordFileName::FrameRate(file.path);
    // A frame rate from the file name is used only when it is at least 7. Otherwise a PAL header
    // (videoStandard 1) gives 25 fps and any other value gives 30.
    if (rate && *rate >= kMinNameRate) {
        fileInfo_.fps = static_cast<uint32_t>(*rate);
    } else {
        fileInfo_.fps = header.videoStandard == 1 ? 25 : 30;
    }
    startUs_ = SecondsToMicros(header.startTime);
    stopUs_ = SecondsToMicros(header.stopTime);
    videoFrames_ = avi_->video.size();
    timedByRate_ = !avi_->indexComplete;
    if (timedByRate_) {
        // The header's times describe the recording as planned, the index what was written
        // before it was cut: only the frames themselves tell how long it runs.
        videoFrames_ = std::max(videoFrames_, CountVideoChunks());
        // Example: 300 frames at 25 fps give stopUs_ = startUs_ + 300 * 1000000 / 25, that is 12 s
        // after the start.
        stopUs_ = FrameTime(videoFrames_);
    }
    fileInfo_.start = SecondsToSystemTime(header.startTime);
    fileInfo_.channel = channel;
    fileInfo_.alarm = header.alarm;
    fileInfo_.startUs = startUs_;
    fileInfo_.stopUs = stopUs_;
    // Milliseconds, clamped to the uint32 maximum.
    fileInfo_.lengthMs = static_cast<uint32_t>(
        std::min<uint64_t>((stopUs_ - startUs_) / 1000, std::numeric_limits<uint32_t>::max()));
    current_ = startUs_;
    channel_ = channel;
    protected_ = avi_->Protected();

    if (!protected_) {
        DebugPrint("CFileAviBrio::Open: not password protected");
    } else {
        // The secret itself never goes to a trace.
        DebugPrint("CFileAviBrio::Open: password protected");
        // The password is compared only on request. Without checkPassword a protected recording
        // still opens and is deciphered. A null list or a count of 0 finds no match and yields 2.
        if (checkPassword != 0) {
            bool match = false;
            for (int i = 0; passwords != nullptr && i < count && !match; ++i) {
                match = std::memcmp(passwords[i].password, avi_->info.password, 8) == 0;
            }
            if (!match) {
                Release();
                return 2;
            }
        }
        // The cipher is keyed with the plain password from the record information; ReadFrame uses
        // it on SPS-led frames.
        frameCipher_.emplace(avi_->info.password);
    }
    DeriveAudioFormat();
    return 0;
}

void CFileAviBrio::DeriveAudioFormat() {
    const auto& strh = avi_->strh;
    const auto& strf = avi_->strf;
    WAVEFORMATEX& f = audio_.format;
    // A frame length beyond what one chunk can carry means nothing.
    auto frameLength = [](uint32_t length) {
        return static_cast<int32_t>(std::min<uint32_t>(length, kFrameBufferSize));
    };
    // Raw PCM reads the channels from the high half of strf[0], the rate from strf[1] and bytes
    // per second from strf[2]. For example, 16000 B/s at 8000 Hz mono gives 16000 / 8000 / 1 * 8 =
    // 16 bits, a block align of 2 and 16000 B/s. A zero rate or channel count leaves the bits at
    // 0.
    if (strh[1] == kRawPcmMarker) {
        f.wFormatTag = 1;
        f.nChannels = static_cast<uint16_t>(strf[0] >> 16);
        f.nSamplesPerSec = strf[1];
        uint32_t bits = 0;
        if (f.nSamplesPerSec != 0 && f.nChannels != 0) {
            bits = strf[2] / f.nSamplesPerSec / f.nChannels * 8;
        }
        f.wBitsPerSample = static_cast<uint16_t>(bits);
        f.nBlockAlign = static_cast<uint16_t>(bits * f.nChannels / 8);
        f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
        f.cbSize = 0;
        audio_.codec = AVFILE_CODEC_PCM;
        audio_.frameLength = frameLength(strh[2]);
        return;
    }

    // Otherwise the first chunk read from the start of movi decides the format, and the scanner is
    // moved back to the start afterwards so playback begins at the first frame.
    SeekBegin();
    FrameDescriptor result{};
    FrameDescriptor request{};
    if (ReadFrame(result, request) != 0) {
        return;
    }
    const uint8_t* p = result.data;
    size_t length = result.length;
    // An SPS header at byte 4 selects fixed G.711 µ-law values (8 kHz mono, 16 bits).
    // Delimiter-then-SPS selects AAC, stereo, at the rate in strf[2].
    if (length > 4 && NalType(p[4]) == kNalSps) {
        f = WAVEFORMATEX{1, 1, 8000, 16000, 2, 16, 0};
        audio_.frameLength = 2000;
        audio_.codec = AVFILE_CODEC_G711U;
    } else if (length > 10 && NalType(p[4]) == kNalDelimiter && NalType(p[10]) == kNalSps) {
        f = WAVEFORMATEX{1, 2, strf[2], 4 * strf[2], 4, 16, 0};
        audio_.frameLength = 8192;
        audio_.codec = AVFILE_CODEC_AAC;
    } else {
        // Any other first chunk takes the tag, channels, rate and bits from strf as they stand and
        // the codec from the strh handler.
        f.wFormatTag = static_cast<uint16_t>(strf[0] & 0xffff);
        f.nChannels = static_cast<uint16_t>(strf[0] >> 16);
        f.nSamplesPerSec = strf[1];
        f.wBitsPerSample = static_cast<uint16_t>(strf[2] & 0xffff);
        f.nBlockAlign = static_cast<uint16_t>(f.nChannels * f.wBitsPerSample / 8);
        f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
        audio_.codec = static_cast<int32_t>(strh[0]);
        audio_.frameLength = frameLength(strh[2]);
    }
    SeekBegin();
}

void CFileAviBrio::Close() {
    Release();
}

void CFileAviBrio::Release() {
    CAutoLock lock(&lock_);
    // Only the reading state is cleared; fileInfo_, the times and composite_ keep the values of
    // the last open.
    avi_.reset();
    scanner_.Reset();
    frameCipher_.reset();
    cursor_ = 0;
    textCursor_ = 0;
    protected_ = false;
}

size_t CFileAviBrio::CountVideoChunks() {
    size_t count = 0;
    for (;;) {
        // Every chunk is read through frame_ just to learn its type, then the scanner is put back
        // at MoviPos.
        const MoviScanner::Chunk chunk = scanner_.Next(frame_.get(), kFrameBufferSize);
        if (chunk.status != MoviScanner::Status::kChunk) {
            break;
        }
        count += chunk.type == MoviScanner::kVideo ? 1 : 0;
    }
    (void)scanner_.Reposition(scanner_.MoviPos());
    return count;
}

uint64_t CFileAviBrio::FrameTime(uint64_t position) const {
    if (timedByRate_) {
        // A zero frame rate falls back to 25 so that the division is defined.
        const uint64_t fps = fileInfo_.fps > 0 ? fileInfo_.fps : 25;
        return startUs_ + position * kMicros / fps;
    }
    // Times by index position: with 60 s between start and stop and 1500 entries, position 750
    // gives startUs_ + 30 s.
    size_t count = avi_->video.size();
    if (count == 0) {
        // With an empty but complete index, every frame gets the start time.
        return startUs_;
    }
    // Exact for any length and position; the recorders' 64-bit product wraps only for absurd
    // headers.
    unsigned __int128 span = stopUs_ - startUs_;
    return startUs_ + static_cast<uint64_t>(span * position / count);
}

void CFileAviBrio::SetTime(FrameDescriptor& result, uint64_t micros) {
    result.timeLow = static_cast<uint32_t>(micros);
    result.timeHigh = static_cast<uint32_t>(micros >> 32);
}

int CFileAviBrio::ReadFrame(FrameDescriptor& result, const FrameDescriptor& request) {
    CAutoLock lock(&lock_);
    if (!Ready()) {
        return 1;
    }
    if (request.type == AVFILE_REQUEST_INFO_ONLY) {
        return ReadInfoOnly(result);
    }
    uint32_t wanted =
        request.type == AVFILE_REQUEST_AUDIO ? request.timeLow : static_cast<uint32_t>(channel_);
    while (true) {
        MoviScanner::Chunk chunk = scanner_.Next(frame_.get(), kFrameBufferSize);
        if (chunk.status != MoviScanner::Status::kChunk) {
            return 1;
        }
        if (chunk.type == MoviScanner::kAudio &&
            static_cast<int64_t>(chunk.channel) != static_cast<int64_t>(wanted) + 1) {
            continue;
        }
        result.data = chunk.data;
        result.length = chunk.size;
        if (chunk.type == MoviScanner::kVideo) {
            uint32_t position = cursor_++;
            // Inside the index its flags say whether a frame is a key frame; frames past the index
            // are judged by their NAL units.
            bool key = position < avi_->video.size() ? avi_->video[position].flags != 0
                                                     : LooksLikeKeyFrame(chunk.data, chunk.size);
            current_ = FrameTime(position);
            SetTime(result, current_);
            // Only SPS-led frames of a protected recording are deciphered, in place in frame_,
            // from byte 24 on.
            if (frameCipher_ && StartsWithSps(chunk.data, chunk.size)) {
                frameCipher_->Decrypt(chunk.data + kCipherAt, CipherBlocks(chunk.size));
            }
            result.type = key ? AVFILE_FRAME_KEY : AVFILE_FRAME_VIDEO;
        } else if (chunk.type == MoviScanner::kAudio) {
            result.type = AVFILE_FRAME_AUDIO;
            result.audioLength = chunk.size;
            result.audioLength2 = chunk.size;
            DebugPrint("audio len %d", static_cast<int>(chunk.size));
        } else {
            result.type = AVFILE_FRAME_INFO;
            SetTime(result, current_);
            // result.data points into frame_ or infoFrame_, both owned here and overwritten by the
            // next read.
            result.length = InfoConverter::Convert(chunk.data, chunk.size, infoFrame_);
            result.data = reinterpret_cast<const uint8_t*>(&infoFrame_);
        }
        return 0;
    }
}

int CFileAviBrio::ReadInfoOnly(FrameDescriptor& result) {
    // Text entries are walked by textCursor_ alone. The scanner moves to the text chunk, so a
    // later ReadFrame continues after it in file order, while cursor_ and the video times stay as
    // they were.
    if (textCursor_ >= avi_->text.size()) {
        return 1;
    }
    const AviIndexEntry& entry = avi_->text[textCursor_];
    if (!scanner_.Reposition(entry.offset)) {
        return 1;
    }
    // The cursor advances before the read, so a chunk that fails is not tried again.
    ++textCursor_;
    MoviScanner::Chunk chunk = scanner_.Next(frame_.get(), kFrameBufferSize);
    if (chunk.status != MoviScanner::Status::kChunk || chunk.type != MoviScanner::kInfo) {
        return 1;
    }
    result.type = AVFILE_FRAME_INFO;
    result.length = InfoConverter::Convert(chunk.data, chunk.size, infoFrame_);
    result.data = reinterpret_cast<const uint8_t*>(&infoFrame_);
    if (!avi_->video.empty()) {
        // A text entry's flags hold the number of video entries before it, so this is the time of
        // the video frame it follows.
        SetTime(result, FrameTime(entry.flags));
    }
    return 0;
}

bool CFileAviBrio::MoveTo(size_t i) {
    const AviIndexEntry& entry = avi_->video[i];
    // An entry with offset 0 is passed over, and cursor_ stays where it was.
    if (entry.offset == 0 || !scanner_.Reposition(entry.offset)) {
        return false;
    }
    cursor_ = static_cast<uint32_t>(i);
    return true;
}

int CFileAviBrio::SeekTime(uint64_t micros) {
    CAutoLock lock(&lock_);
    if (!Ready()) {
        return 1;
    }
    const RecordHeader& header = avi_->header;
    auto seconds = static_cast<int64_t>(micros / kMicros);
    // Bounds come from the header's seconds, not from startUs_ and stopUs_, which differ when the
    // recording is timed by rate.
    if (seconds < header.startTime || seconds > header.stopTime) {
        return 1;
    }
    const auto& video = avi_->video;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(header.stopTime) - header.startTime);
    uint64_t from = 0;
    if (span != 0) {
        // Estimates the index position in proportion. For example, 3600 s and 90000 entries,
        // seeking 600 s in, give from = 600 * 90000 / 3600 = 15000.
        from = static_cast<uint64_t>(seconds - header.startTime) * video.size() / span;
    }
    bool found = false;
    // The search runs forward only: the first reachable key frame at or after the estimate.
    for (size_t i = from; i < video.size() && !found; ++i) {
        found = video[i].flags != 0 && MoveTo(i);
    }
    if (!found) {
        if (video.empty()) {
            // Without an index the only known place is the start of movi.
            (void)scanner_.Reposition(scanner_.MoviPos());
            cursor_ = 0;
        } else {
            // Past the last key frame: the recording has ended here.
            scanner_.SeekToEnd();
            cursor_ = static_cast<uint32_t>(video.size());
        }
    }
    // current_ takes the requested time, not the found frame's; the next ReadFrame replaces it
    // with FrameTime of the frame read.
    current_ = micros;
    if (DebugTraceEnabled()) {
        DebugPrint("SeekIFrame[%s]", TimeText(MicrosToSystemTime(micros)).c_str());
    }
    return 0;
}

int CFileAviBrio::SeekBegin() {
    CAutoLock lock(&lock_);
    return SeekTime(startUs_);
}

int CFileAviBrio::NextKeyFrame(FrameDescriptor& result, const FrameDescriptor& request) {
    CAutoLock lock(&lock_);
    if (!Ready()) {
        return 1;
    }
    const auto& video = avi_->video;
    size_t i = cursor_;
    // Starts at cursor_, the entry after the one last read, and skips entries that are not key
    // frames or cannot be reached.
    while (i < video.size() && !(video[i].flags != 0 && MoveTo(i))) {
        ++i;
    }
    if (i >= video.size()) {
        return 1;
    }
    int rc = ReadFrame(result, request);
    if (rc == 0) {
        // The result gets the time of entry i, whatever chunk ReadFrame returned first from that
        // offset.
        current_ = FrameTime(i);
        SetTime(result, current_);
    }
    return rc;
}

int CFileAviBrio::PrevKeyFrame(FrameDescriptor& result, const FrameDescriptor& request) {
    CAutoLock lock(&lock_);
    // Below 2, the frame last read is entry 0 or none at all, so no earlier key frame exists.
    if (!Ready() || cursor_ < 2) {
        return 1;
    }
    const auto& video = avi_->video;
    // The frame last read is at cursor - 1; the key frame before it is searched from there on.
    size_t from = std::min<size_t>(cursor_ - 2, video.empty() ? 0 : video.size() - 1);
    // i-- > 0 counts from `from` down to 0 without wrapping below zero.
    for (size_t i = from + 1; i-- > 0;) {
        if (i < video.size() && video[i].flags != 0 && MoveTo(i)) {
            // A frame that cannot be read is not reported as read.
            return ReadFrame(result, request);
        }
    }
    return 1;
}

}  // namespace tv::brio
