/*
 * Opens a recording with the password check on, reads its audio format, then reads every playback
 * frame once. Video and key frames are counted and decoded only until a picture size is known;
 * audio frames, cut into parts when they are voice chunks, are counted and decoded to samples.
 * After the loop the sample total becomes samples per channel and seconds.
 */
#include "MediaProbe.h"

#include <algorithm>

#include "AudioSamples.h"
#include "FrameReader.h"
#include "H264Pictures.h"
#include "RecordingHandle.h"
#include "common/VoiceFrameCutter.h"

namespace tarnctl {

namespace {

// Counts one audio frame and the samples it decodes to.
void CountAudio(AudioSamples& audio, const uint8_t* data, size_t length, MediaFacts* facts) {
    ++facts->audioFrames;
    facts->samples += audio.Decode(data, length);
}

}  // namespace

int MediaProbe::Probe(const std::string& path, PasswordEntry* passwords, int32_t count,
                      MediaFacts* facts) {
    RecordingHandle file;
    // A non-zero open result goes back to the caller unchanged, before facts is written.
    if (const int result = file.Open(path, 0, passwords, count, 1); result != 0) {
        return result;
    }
    AVFILE_FEGetWaveFormat(file.Handle(), &facts->audio.format, &facts->audio.frameLength,
                           &facts->audio.codec, &facts->codecParameter);
    AudioSamples audio(facts->audio, facts->codecParameter);
    H264Pictures video;
    FrameReader reader = FrameReader::Playback(file.Handle(), 0);
    while (const auto frame = reader.Next()) {
        if (frame->length == 0 || frame->data == nullptr) {
            continue;
        }
        if (frame->type == AVFILE_FRAME_KEY || frame->type == AVFILE_FRAME_VIDEO) {
            ++facts->videoFrames;
            // Once width is set no more decoding is done; later pictures are only counted.
            if (facts->width == 0 &&
                video.Decode(frame->type == AVFILE_FRAME_KEY, frame->data, frame->length)) {
                facts->width = video.Picture().width;
                facts->height = video.Picture().height;
            }
        } else if (frame->type == AVFILE_FRAME_AUDIO) {
            if (tv::VoiceFrameCutter::IsVoiceChunk(frame->data, frame->length)) {
                tv::VoiceFrameCutter cutter(frame->data, frame->length);
                size_t offset = 0;
                size_t length = 0;
                while (cutter.Next(&offset, &length)) {
                    CountAudio(audio, frame->data + offset, length, facts);
                }
            } else {
                CountAudio(audio, frame->data, frame->length, facts);
            }
        }
    }
    // samples holds the decoder's total across channels, and a zero channel count is treated as 1.
    // For example 96000 samples in stereo at 16000 Hz give 48000 per channel and 3.0 seconds.
    const unsigned channels = std::max<unsigned>(facts->audio.format.nChannels, 1);
    facts->samples /= channels;
    // audioSeconds stays 0 when the format has no sample rate.
    if (facts->audio.format.nSamplesPerSec > 0) {
        facts->audioSeconds = static_cast<double>(facts->samples) /
                              static_cast<double>(facts->audio.format.nSamplesPerSec);
    }
    return 0;
}

}  // namespace tarnctl
