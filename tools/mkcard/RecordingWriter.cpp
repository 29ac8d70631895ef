/*
 * Writes one recording file the way a recorder lays it out and returns a manifest of what went
 * into it. Write validates the plan, then builds a RIFF AVI with RiffWriter in a fixed order: an
 * hdrl list (a 180-byte avih carrying the record header, then audio and video stream lists), the
 * movi list with video, information and audio chunks interleaved frame by frame, a LIST INFO for
 * the later variants, and idx1 unless the file is cut off. Interleaver writes each frame-list
 * chunk and records it in both the index and the manifest, so the two match.
 */
#include "RecordingWriter.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioTrackEncoder.h"
#include "CardConstants.h"
#include "DesCipher.h"
#include "RecorderRecords.h"
#include "RiffWriter.h"
#include "VideoTrack.h"

namespace mkcard {

namespace {

// Largest chunk payload accepted, also written as the suggested buffer size of the file and of the
// video stream.
constexpr uint32_t kFrameBufferSize = 512000;
// Where the reader expects the first stream's headers, counted from the hdrl list.
constexpr uint32_t kStrhInHdrl = 212;
constexpr uint32_t kStrfInHdrl = 276;
// The older record information is this many leading bytes of RecordInfo.
constexpr size_t kShortRecordInfo = 187;

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    // Copies at most N - 1 bytes into a zeroed field, so the field stays NUL-terminated and longer
    // text is cut.
    std::strncpy(field, text.c_str(), N - 1);
}

void Validate(const RecordingPlan& desc) {
    if (desc.seconds <= 0 || desc.fps <= 0 || desc.fps > 60) {
        throw std::invalid_argument("a recording needs a positive length and 1-60 frames a second");
    }
    if (desc.width % 16 != 0 || desc.height % 16 != 0 || desc.width < 160 || desc.height < 96) {
        throw std::invalid_argument("camera pictures are multiples of 16, at least 160 x 96");
    }
    if (desc.password.size() > 8) {
        throw std::invalid_argument("a recorder password has at most 8 characters");
    }
    // With no codec the channel count is taken as zero, whatever the plan says.
    const int audioChannels = desc.audio == AudioCodec::None ? 0 : desc.audioChannels;
    if (audioChannels < 0 || audioChannels > 4) {
        throw std::invalid_argument("a recording has 0-4 audio channels");
    }
    if (desc.channel < 0 || desc.channel > 7) {
        throw std::invalid_argument("channels are 0-7");
    }
}

RecordHeader MakeRecordHeader(const RecordingPlan& desc, int audioChannels) {
    RecordHeader header{};
    header.incomplete = desc.cutOff ? 1 : 0;
    header.videoChannels = static_cast<uint8_t>(desc.cameras);
    if (desc.composite) {
        // Composite files set one bit per audio channel, so three channels give 0b111.
        header.audioMask = static_cast<uint8_t>((1u << audioChannels) - 1);
    } else {
        // A separate file names its audio channel as v with bit 1 << (v / 2).
        header.audioMask = static_cast<uint8_t>(audioChannels > 0 ? 2 * desc.channel : 0);
    }
    header.alarm = desc.alarm ? 1 : 0;
    header.composite = desc.composite ? 1 : 0;
    header.frameRate = static_cast<uint8_t>(desc.fps);
    // A rate of 25 frames a second is marked with 1, any other rate with 0.
    header.videoStandard = desc.fps == 25 ? 1 : 0;
    header.protection = desc.password.empty() ? 0 : kProtected;
    // Times are stored as 32-bit seconds, and the stop time is the start plus the length.
    header.startTime = static_cast<int32_t>(desc.startTime);
    header.stopTime = static_cast<int32_t>(desc.startTime + desc.seconds);
    return header;
}

std::array<uint8_t, 8> EncipheredPassword(const std::string& password) {
    std::array<uint8_t, 8> block{};
    // Validate has already limited the password to 8 bytes, so it fits. Shorter ones are
    // zero-padded, and an empty one is left unenciphered.
    std::memcpy(block.data(), password.data(), password.size());
    if (!password.empty()) {
        DesCipher(kPasswordKey).Encrypt(block.data(), block.size());
    }
    return block;
}

RecordInfo MakeRecordInfo(const RecordingPlan& desc) {
    RecordInfo info{};
    // kProtected shifted down by four, which is 1.
    info.protection = desc.password.empty() ? 0 : kProtected >> 4;
    const auto password = EncipheredPassword(desc.password);
    std::memcpy(info.password, password.data(), password.size());
    // Channel 2 gives "TV-LIC-102".
    CopyText(info.licenceId, "TV-LIC-" + std::to_string(100 + desc.channel));
    CopyText(info.appVersion, "DVR APP V2.4.1 build 20260301");
    CopyText(info.mcuVersion, "MCU V1.07");
    CopyText(info.cameraVersion, "CAM V3.2.0");
    return info;
}

class Interleaver {
  public:
    Interleaver(RiffWriter& writer, RecordingManifest& manifest, bool keepPayloads)
        : writer_(writer), manifest_(manifest), keepPayloads_(keepPayloads) {}

    void Chunk(const char* id, const std::vector<uint8_t>& payload, bool key, uint32_t number,
               uint32_t indexFlags) {
        // Checked before writing, so an oversize chunk adds nothing to the file, index or
        // manifest.
        if (payload.size() > kFrameBufferSize) {
            throw std::runtime_error("a chunk larger than the readers' frame buffer");
        }
        ChunkRecord record;
        std::memcpy(record.id.data(), id, 4);
        record.offset = writer_.WriteChunk(id, payload.data(), payload.size());
        record.size = static_cast<uint32_t>(payload.size());
        record.key = key;
        record.frame = number;
        if (keepPayloads_) {
            record.payload = payload;
        }
        AviIndexEntry entry{};
        std::memcpy(entry.id, id, 4);
        entry.flags = indexFlags;
        // The index uses the same absolute offset as the manifest record.
        entry.offset = record.offset;
        entry.size = record.size;
        index_.push_back(entry);
        manifest_.chunks.push_back(std::move(record));
    }

    const std::vector<AviIndexEntry>& Index() const { return index_; }

  private:
    RiffWriter& writer_;
    RecordingManifest& manifest_;
    bool keepPayloads_;
    std::vector<AviIndexEntry> index_;
};

}  // namespace

RecordingManifest RecordingWriter::Write(const RecordingPlan& desc, bool keepPayloads) {
    Validate(desc);
    const AudioCodecInfo audio = InfoOf(desc.audio);
    const int audioChannels = desc.audio == AudioCodec::None ? 0 : desc.audioChannels;
    // For example, 4 seconds at 25 fps give 100 video frames.
    const uint32_t frames = static_cast<uint32_t>(desc.seconds * desc.fps);

    VideoTrack video(desc);
    std::vector<std::unique_ptr<AudioTrackEncoder>> tracks;
    tracks.reserve(static_cast<size_t>(audioChannels));
    for (int k = 0; k < audioChannels; ++k) {
        tracks.push_back(std::make_unique<AudioTrackEncoder>(desc.audio, k));
    }
    GpsRoute route(desc.region, desc.startTime, desc.voidSeconds, desc.voidEvery);

    RecordingManifest manifest;
    RecordHeader header = MakeRecordHeader(desc, audioChannels);
    manifest.startTime = header.startTime;
    manifest.stopTime = header.stopTime;
    const RecordInfo recordInfo = MakeRecordInfo(desc);

    RiffWriter writer(desc.path);
    const uint32_t riff = writer.BeginList("RIFF", "AVI ");

    const uint32_t hdrl = writer.BeginList("LIST", "hdrl");
    RecorderAviHeader avih{};
    // Integer division: 25 fps gives 40000 and 30 fps gives 33333.
    avih.main.microSecPerFrame = static_cast<uint32_t>(1000000 / desc.fps);
    avih.main.maxBytesPerSec = 100000;
    // The has-index flag is set exactly when idx1 is written at the end.
    avih.main.flags = desc.cutOff ? 0 : kAviHasIndex;
    avih.main.totalFrames = frames;
    // Both stream lists are always written, the audio one even when the recording has no audio
    // channels.
    avih.main.streams = 2;
    avih.main.suggestedBufferSize = kFrameBufferSize;
    avih.main.width = static_cast<uint32_t>(video.Width());
    avih.main.height = static_cast<uint32_t>(video.Height());
    // The record header fills the reserved words of the main header.
    std::memcpy(avih.main.reserved, &header, sizeof header);
    // Early-firmware files keep the enciphered password and the extra bytes in the enlarged avih.
    // The later variants leave them zero and write RINF instead.
    if (desc.infoVariant == RecordInfoVariant::InAviHeader) {
        std::memcpy(avih.password, recordInfo.password, sizeof avih.password);
        std::memcpy(avih.extra, "MCU V1.07 260301", sizeof avih.extra);
    }
    writer.WriteChunk("avih", &avih, sizeof avih);

    // First stream: the audio, whose header fields carry the recorder's audio description.
    const uint32_t audioList = writer.BeginList("LIST", "strl");
    AviStreamHeader strh{};
    strh.type = MakeFourCC("auds");
    strh.handler = static_cast<uint32_t>(audio.codecCode);
    strh.flags = audio.formatMarker;
    strh.priorityLanguage = audio.frameLength;
    strh.scale = 1;
    strh.rate = audio.sampleRate;
    strh.length = static_cast<uint32_t>(desc.seconds) * audio.sampleRate;
    strh.suggestedBufferSize = audio.frameLength;
    strh.quality = -1;
    const uint32_t strhAt = writer.WriteChunk("strh", &strh, sizeof strh);
    RecorderAudioFormat strf{};
    strf.formatTag = 1;
    strf.channels = audio.channels;
    strf.samplesPerSec = audio.sampleRate;
    strf.codecValue = audio.strfValue;
    strf.blockAlign = static_cast<uint16_t>(2 * audio.channels);
    strf.bitsPerSample = 16;
    const uint32_t strfAt = writer.WriteChunk("strf", &strf, sizeof strf);
    writer.EndList(audioList);
    // The check follows the writes, so a mismatch throws after the headers are already in the
    // file.
    if (strhAt != hdrl + kStrhInHdrl || strfAt != hdrl + kStrfInHdrl) {
        throw std::logic_error("stream headers away from the places readers look for them");
    }

    const uint32_t videoList = writer.BeginList("LIST", "strl");
    AviStreamHeader vstrh{};
    vstrh.type = MakeFourCC("vids");
    vstrh.handler = MakeFourCC("H264");
    vstrh.scale = 1;
    vstrh.rate = static_cast<uint32_t>(desc.fps);
    vstrh.length = frames;
    vstrh.suggestedBufferSize = kFrameBufferSize;
    vstrh.quality = -1;
    // Right and bottom edges of the frame rectangle.
    vstrh.frame[2] = static_cast<int16_t>(video.Width());
    vstrh.frame[3] = static_cast<int16_t>(video.Height());
    writer.WriteChunk("strh", &vstrh, sizeof vstrh);
    BitmapInfoHeader bitmap{};
    bitmap.size = sizeof bitmap;
    bitmap.width = video.Width();
    bitmap.height = video.Height();
    bitmap.planes = 1;
    bitmap.bitCount = 24;
    bitmap.compression = MakeFourCC("H264");
    bitmap.sizeImage = static_cast<uint32_t>(video.Width() * video.Height() * 3);
    writer.WriteChunk("strf", &bitmap, sizeof bitmap);
    writer.EndList(videoList);
    writer.EndList(hdrl);

    const uint32_t movi = writer.BeginList("LIST", "movi");
    Interleaver out(writer, manifest, keepPayloads);
    std::vector<uint64_t> audioSent(static_cast<size_t>(audioChannels), 0);
    const char* audioIds[4] = {"01wb", "02wb", "03wb", "04wb"};
    for (uint32_t i = 0; i < frames; ++i) {
        AccessUnit unit = video.NextFrame();
        out.Chunk("00dc", unit.bytes, unit.key, i, unit.key ? kAviKeyFrame : 0);
        ++manifest.videoFrames;
        manifest.keyFrames += unit.key ? 1 : 0;

        // One information chunk follows the first video frame of each second, and the route
        // advances one fix per chunk, so fix and second stay in step.
        if (desc.info != InfoMode::None && i % static_cast<uint32_t>(desc.fps) == 0) {
            const uint32_t second = i / static_cast<uint32_t>(desc.fps);
            const GpsRoute::Fix fix = route.NextFix();
            out.Chunk("00tx", InfoChunkBuilder::Build(desc.info, GpsRoute::Sentence(fix), second),
                      false, second, 0);
            ++manifest.infoChunks;
        }

        // Audio chunks that start before the next video frame.
        for (int k = 0; k < audioChannels; ++k) {
            const uint64_t limit = static_cast<uint64_t>(i + 1) * audio.sampleRate;
            // Sends chunks until the next one would start at or after the end of frame i, compared
            // in integers by cross-multiplying: chunk n starts at n * chunkSamples / sampleRate
            // seconds, and frame i ends at (i + 1) / fps. At 8000 Hz, 25 fps and 320-sample
            // chunks, frame 0 sends only chunk 0, since chunk 1 gives 320 * 25 = 8000, which is
            // not below 8000.
            while (audioSent[k] * audio.chunkSamples * static_cast<uint64_t>(desc.fps) < limit) {
                out.Chunk(audioIds[k], tracks[k]->NextChunk(), false,
                          static_cast<uint32_t>(audioSent[k]), kAviKeyFrame);
                ++audioSent[k];
                // Counted under the chunk's channel digit, so sub-channel 0 ("01wb") lands in slot
                // 1.
                ++manifest.audioChunks[k + 1];
            }
        }
    }
    writer.EndList(movi);

    // The record information goes behind the frames, either whole or as its short prefix.
    if (desc.infoVariant != RecordInfoVariant::InAviHeader) {
        const uint32_t list = writer.BeginList("LIST", "INFO");
        const size_t size =
            desc.infoVariant == RecordInfoVariant::InfoList ? sizeof recordInfo : kShortRecordInfo;
        writer.WriteChunk("RINF", &recordInfo, size);
        writer.EndList(list);
    }
    // A cut-off file ends without an index, matching the flags in avih and the incomplete mark in
    // the record header.
    if (!desc.cutOff) {
        const auto& index = out.Index();
        writer.WriteChunk("idx1", index.data(), index.size() * sizeof(AviIndexEntry));
    }
    writer.EndList(riff);
    // Taken before closing, as the position just after the RIFF list ends.
    manifest.fileSize = writer.Position();
    writer.Close();
    return manifest;
}

}  // namespace mkcard
