#include "MediaProbe.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "common/Utils.h"
#include "common/VoiceFrameCutter.h"
#include "playback/decode/AudioDecoderFactory.h"
#include "playback/decode/CVDECH264.h"
#include "playback/pluginhost/CAVFile.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace tarnctl {

namespace {

constexpr uint32_t kPlaybackRequest = 0xff000033;
constexpr size_t kPcmRoom = 8192;

// Decodes one audio frame and counts its samples.
class AudioCounter {
  public:
    AudioCounter(const AudioFormat& format, int32_t parameter)
        : format_(format), parameter_(parameter), pcm_(kPcmRoom / 2) {
        if (format.codec != -1) {
            decoder_ = tv::AudioDecoderFactory::ForCodec(format.codec, parameter);
        }
    }

    void Frame(const uint8_t* data, size_t length, MediaFacts* facts) {
        ++facts->audioFrames;
        if (format_.codec == -1) {
            facts->samples += length / 2;
            return;
        }
        if (!decoder_) {
            decoder_ = tv::AudioDecoderFactory::FromFrame(format_.codec, data, length);
            if (!decoder_) {
                return;
            }
        }
        uint16_t out = static_cast<uint16_t>(kPcmRoom);
        if (decoder_->Decode(data, length, pcm_.data(), &out)) {
            facts->samples += out;
        }
    }

  private:
    AudioFormat format_;
    int32_t parameter_;
    std::unique_ptr<tv::CADEC> decoder_;
    std::vector<int16_t> pcm_;
};

}  // namespace

int MediaProbe::Probe(const std::string& path, PasswordEntry* passwords, int32_t count,
                      MediaFacts* facts) {
    tv::CAVFileMgr manager;
    manager.LoadAll(tv::ExeFolder());
    FileRecord record{};
    if (path.size() >= AVFILE_KIND_BYTE) {
        return 1;
    }
    std::memcpy(record.path, path.data(), path.size());
    int32_t result = 1;
    auto file = manager.OpenFile(nullptr, &record, 0, passwords, count, 1, &result);
    if (!file) {
        return result;
    }
    file->GetWaveFormat(&facts->audio, &facts->codecParameter);
    AudioCounter audio(facts->audio, facts->codecParameter);
    tv::CVDECH264 video(nullptr);
    FrameDescriptor first{};
    FrameDescriptor request{};
    request.type = kPlaybackRequest;
    while (file->Read(&first, &request) == 0) {
        if (first.length > 0 && first.data != nullptr) {
            if (first.type == 0 || first.type == 1) {
                ++facts->videoFrames;
                if (facts->width == 0) {
                    video.Decode(static_cast<int>(first.type), first.data,
                                 static_cast<int>(first.length), 0);
                    video.GetPictureSize(&facts->width, &facts->height);
                }
            } else if (first.type == 2) {
                if (tv::VoiceFrameCutter::IsVoiceChunk(first.data, first.length)) {
                    tv::VoiceFrameCutter cutter(first.data, first.length);
                    size_t offset = 0;
                    size_t length = 0;
                    while (cutter.Next(&offset, &length)) {
                        audio.Frame(first.data + offset, length, facts);
                    }
                } else {
                    audio.Frame(first.data, first.length, facts);
                }
            }
        }
        first = FrameDescriptor{};
        request = FrameDescriptor{};
        request.type = kPlaybackRequest;
    }
    const unsigned channels = std::max<unsigned>(facts->audio.format.nChannels, 1);
    facts->samples /= channels;
    if (facts->audio.format.nSamplesPerSec > 0) {
        facts->audioSeconds = static_cast<double>(facts->samples) /
                              static_cast<double>(facts->audio.format.nSamplesPerSec);
    }
    return 0;
}

}  // namespace tarnctl
