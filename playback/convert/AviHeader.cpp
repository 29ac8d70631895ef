/*
 * Lays out the fixed 2048-byte header of a converted AVI file in a byte array. Build writes the
 * records in file order through HeaderCursor. Instead of writing past the array, the cursor sets
 * an overflow flag, which Build checks before the filler and again at the end. Stream lists go in
 * stream-number order (first video stream, audio, then the other video streams), matching the
 * chunk tags VideoTag and kAudioTag give. Each stream list's size word is reserved as zero and
 * patched once its contents are written.
 */
#include "playback/convert/AviHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {

namespace {

constexpr uint32_t kFlagHasIndex = 0x10;
constexpr uint32_t kFlagInterleaved = 0x100;
constexpr uint32_t kRateScale = 1000000;
constexpr uint32_t kInfoListSize = 76;
constexpr uint32_t kSoftwareNameSize = 64;

// Appends records to the header buffer; running past the end only marks it as overflowed.
class HeaderCursor {
  public:
    explicit HeaderCursor(AviHeader::Bytes* out) : out_(out) {}

    void Bytes(const void* data, size_t length) {
        // pos_ never exceeds the array size, so size - pos_ cannot wrap; once overflowed, every
        // later write is dropped.
        if (overflow_ || length > out_->size() - pos_) {
            overflow_ = true;
            return;
        }
        std::memcpy(out_->data() + pos_, data, length);
        pos_ += length;
    }
    void U32(uint32_t value) { Bytes(&value, sizeof value); }
    void Tag(const char (&text)[5]) { U32(MakeFourCC(text)); }
    void Zeros(size_t length) {
        if (overflow_ || length > out_->size() - pos_) {
            overflow_ = true;
            return;
        }
        std::memset(out_->data() + pos_, 0, length);
        pos_ += length;
    }
    // Writes a size word later, once the list is complete.
    size_t Reserve() {
        // Returns the position of the placeholder word for Patch.
        size_t at = pos_;
        U32(0);
        return at;
    }
    void Patch(size_t at, uint32_t value) {
        // After an overflow the header is rejected anyway, so patching is skipped.
        if (!overflow_) {
            std::memcpy(out_->data() + at, &value, sizeof value);
        }
    }
    size_t Pos() const { return pos_; }
    bool Overflow() const { return overflow_; }

  private:
    AviHeader::Bytes* out_;
    size_t pos_ = 0;
    bool overflow_ = false;
};

uint32_t RateOf(double frameRate) {
    // The rate is stored against a scale of 1000000: 29.97 frames per second becomes 29970000 /
    // 1000000.
    return static_cast<uint32_t>(std::llround(frameRate * kRateScale));
}

void VideoStreamList(HeaderCursor& c, const AviVideoStreamInfo& video, double frameRate) {
    c.Tag("LIST");
    size_t listSize = c.Reserve();
    c.Tag("strl");
    AviStreamHeader strh{};
    strh.type = MakeFourCC("vids");
    strh.handler = video.handler;
    strh.scale = kRateScale;
    strh.rate = RateOf(frameRate);
    strh.start = video.start;
    strh.length = video.frames;
    strh.quality = -1;
    c.Tag("strh");
    c.U32(sizeof strh);
    c.Bytes(&strh, sizeof strh);
    BitmapInfoHeader strf{};
    strf.size = sizeof strf;
    strf.width = static_cast<int32_t>(video.width);
    strf.height = static_cast<int32_t>(video.height);
    strf.planes = 1;
    strf.bitCount = 24;
    strf.compression = video.handler;
    strf.sizeImage = video.width * video.height * 3;
    c.Tag("strf");
    c.U32(sizeof strf);
    c.Bytes(&strf, sizeof strf);
    // A list's size counts the bytes after its size word, from the "strl" tag to the end of strf.
    c.Patch(listSize, static_cast<uint32_t>(c.Pos() - listSize - 4));
}

void AudioStreamList(HeaderCursor& c, const AviAudioStreamInfo& audio) {
    PcmWaveFormat strf{};
    strf.formatTag = 1;
    strf.channels = audio.channels;
    strf.samplesPerSec = audio.samplesPerSec;
    // Example: mono 16-bit at 8000 Hz gives blockAlign 2 and 16000 bytes per second.
    strf.blockAlign = static_cast<uint16_t>(audio.channels * (audio.bitsPerSample / 8));
    strf.avgBytesPerSec = audio.samplesPerSec * strf.blockAlign;
    strf.bitsPerSample = audio.bitsPerSample;

    c.Tag("LIST");
    size_t listSize = c.Reserve();
    c.Tag("strl");
    AviStreamHeader strh{};
    strh.type = MakeFourCC("auds");
    strh.flags = AviHeader::kAudioFlags;
    // The recording's audio frame length is carried in the priority and language word.
    strh.priorityLanguage = audio.frameLength;
    strh.scale = strf.blockAlign;
    strh.rate = strf.avgBytesPerSec;
    // Length is in sample frames (bytes / blockAlign); a blockAlign of 0, as with no channels or
    // under 8 bits, gives 0 instead of a division by zero.
    strh.length = strf.blockAlign != 0 ? static_cast<uint32_t>(audio.bytes / strf.blockAlign) : 0;
    strh.quality = -1;
    strh.sampleSize = strf.blockAlign;
    c.Tag("strh");
    c.U32(sizeof strh);
    c.Bytes(&strh, sizeof strh);
    c.Tag("strf");
    c.U32(sizeof strf);
    c.Bytes(&strf, sizeof strf);
    c.Patch(listSize, static_cast<uint32_t>(c.Pos() - listSize - 4));
}

}  // namespace

uint32_t AviHeader::MicroSecPerFrame(double frameRate) {
    if (frameRate < 0.001) {
        return 0;
    }
    // Example: 25 frames per second gives 40000 microseconds.
    return static_cast<uint32_t>(std::llround(1000000.0 / frameRate));
}

FourCC AviHeader::VideoTag(size_t k) {
    // Stream 1 is the audio, so k = 0 gives "00dc", k = 1 gives "02dc" and k = 9 gives "10dc".
    size_t stream = k == 0 ? 0 : k + 1;
    char text[5] = {static_cast<char>('0' + stream / 10 % 10), static_cast<char>('0' + stream % 10),
                    'd', 'c', '\0'};
    return MakeFourCC(text);
}

FourCC AviHeader::TextTag(size_t videoStreams) {
    // The number after the last stream: 1 video stream gives "02tx"; 10 give '0' + 11, the
    // character ';', in "0;tx".
    const size_t streams = std::min(videoStreams, kMaxVideoStreams) + 1;
    const char text[5] = {'0', static_cast<char>('0' + streams), 't', 'x', '\0'};
    return MakeFourCC(text);
}

bool AviHeader::Build(const AviFileInfo& info, uint64_t moviEnd, uint64_t fileLength, bool hasIndex,
                      Bytes* out) {
    if (out == nullptr || info.video.empty() || info.video.size() > kMaxVideoStreams ||
        moviEnd < kSize || fileLength < moviEnd) {
        return false;
    }
    // Zeroed first, so bytes the cursor skips, such as the software name, read as 0.
    out->fill(0);
    HeaderCursor c(out);
    c.Tag("RIFF");
    c.U32(static_cast<uint32_t>(fileLength - 8));
    c.Tag("AVI ");

    c.Tag("LIST");
    // The hdrl list starts at offset 12, and its data runs from 20 to kMoviOffset, so it also
    // covers the INFO list and the filler.
    c.U32(static_cast<uint32_t>(kMoviOffset - 20));
    c.Tag("hdrl");

    const AviVideoStreamInfo& first = info.video.front();
    AviMainHeader avih{};
    avih.microSecPerFrame = MicroSecPerFrame(info.frameRate);
    avih.flags = kFlagInterleaved | (hasIndex ? kFlagHasIndex : 0);
    // Frames of the whole file: up to the end of the stream that ends last.
    for (const AviVideoStreamInfo& video : info.video) {
        // Example: streams with start 0 and 100 frames and start 30 and 90 frames give 120.
        avih.totalFrames = std::max(avih.totalFrames, video.start + video.frames);
    }
    // One more stream for the audio.
    avih.streams = static_cast<uint32_t>(info.video.size() + 1);
    avih.width = first.width;
    avih.height = first.height;
    // The rate's whole part only: 29.97 is stored as 29.
    avih.reserved[1] = static_cast<uint32_t>(info.frameRate);
    avih.reserved[2] = info.startSecond;
    avih.reserved[3] = info.endSecond;
    c.Tag("avih");
    c.U32(sizeof avih);
    c.Bytes(&avih, sizeof avih);

    VideoStreamList(c, first, info.frameRate);
    AudioStreamList(c, info.audio);
    for (size_t k = 1; k < info.video.size(); ++k) {
        VideoStreamList(c, info.video[k], info.frameRate);
    }

    c.Tag("LIST");
    // 76 = 4 bytes of "INFO" + 8 bytes of ISFT header + 64 bytes of name.
    c.U32(kInfoListSize);
    c.Tag("INFO");
    c.Tag("ISFT");
    c.U32(kSoftwareNameSize);
    c.Zeros(kSoftwareNameSize);

    // Filler up to the frame list; its header needs 8 bytes.
    if (c.Overflow() || c.Pos() + 8 > kMoviOffset) {
        return false;
    }
    c.Tag("JUNK");
    // The size excludes the 8-byte JUNK header: a filler starting at 1900 gets 2036 - 1904 - 4 =
    // 128.
    c.U32(static_cast<uint32_t>(kMoviOffset - c.Pos() - 4));
    c.Zeros(kMoviOffset - c.Pos());

    c.Tag("LIST");
    // The frame list's data runs from its "movi" tag at 2044 to moviEnd: moviEnd 10048 gives 10048
    // - 2048 + 4 = 8004.
    c.U32(static_cast<uint32_t>(moviEnd - kSize + 4));
    c.Tag("movi");
    // "LIST", size and "movi" at 2036 end exactly at 2048.
    return !c.Overflow() && c.Pos() == kSize;
}

}  // namespace tv
