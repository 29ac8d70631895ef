/*
 * Reports a recording's file information, password state, header fields, record info, audio format
 * and frame counts, as text or as one JSON object. Run opens the recording through RecordingOpener
 * for information use and asks the plug-in for the file information and the wave format. It then
 * reads the header from the path with RecordHeaderReader and counts frames with a full playback
 * read. Last, it probes the password with separate opens. When no header result exists, the header
 * fields fall back to a zeroed RecordHeader and the record info to "none" and empty strings.
 */
#include "InfoCommand.h"

#include <cstdio>
#include <string>

#include "AudioCodecName.h"
#include "ExitCode.h"
#include "FrameReader.h"
#include "JsonWriter.h"
#include "RecordHeaderReader.h"
#include "RecordingOpener.h"
#include "TimeFormat.h"

namespace tarnctl {

namespace {

// Tallies of one full read. firstTime and lastTime are the times of the first and last video
// frames, key frames included, and stay 0 when there are none.
struct Counts {
    uint32_t frames = 0;
    uint32_t video = 0;
    uint32_t key = 0;
    uint32_t audio = 0;
    uint32_t info = 0;
    uint64_t firstTime = 0;
    uint64_t lastTime = 0;
};

// Reads with the playback request on audio sub-channel 0 until Next gives nothing; every frame
// read adds to frames.
Counts CountFrames(AVFILE_HANDLE handle) {
    Counts counts;
    FrameReader reader = FrameReader::Playback(handle, 0);
    while (const auto frame = reader.Next()) {
        ++counts.frames;
        switch (frame->type) {
            case AVFILE_FRAME_KEY:
                ++counts.key;
                // A key frame also counts as a video frame and updates the times.
                [[fallthrough]];
            case AVFILE_FRAME_VIDEO:
                // Because of the post-increment, firstTime is set only by the frame that finds the
                // count at 0, which is the first video or key frame.
                if (counts.video++ == 0) {
                    counts.firstTime = frame->time;
                }
                counts.lastTime = frame->time;
                break;
            case AVFILE_FRAME_AUDIO:
                ++counts.audio;
                break;
            // Every type other than key, video and audio counts as information, including types
            // TypeName calls unknown.
            default:
                ++counts.info;
                break;
        }
    }
    return counts;
}

// Whether the recording asks for a password and whether the one given opens it. The header and
// the counts are shown either way: they show no picture, sound or position.
const char* PasswordState(const std::string& path, int channel, PasswordSource& password) {
    // The probe uses its own handle, apart from the one Run keeps open.
    RecordingHandle check;
    // If the open succeeds with no password list at all, the recording needs no password.
    if (check.Open(path, channel, nullptr, 0, 1) == 0) {
        return "not needed";
    }
    if (!password.Given()) {
        return "not given";
    }
    // Reached only when the open without a password failed and a password was given; the given
    // list decides between accepted and wrong.
    return check.Open(path, channel, password.List(), password.Count(), 1) == 0 ? "accepted"
                                                                                : "wrong";
}

}  // namespace

int InfoCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = Arguments::Parse(args, {"--json"}, RecordingOpener::ValueOptions(), error);
    if (!parsed) {
        return RecordingOpener::Fail("info", error, kExitUsage);
    }
    RecordingHandle handle;
    std::string path;
    PasswordSource password;
    if (const int code = RecordingOpener::Open("info", *parsed, handle, path, password,
                                               RecordingOpener::Use::kInformation);
        code != kExitOk) {
        return code;
    }
    RecordFileInfo info{};
    WAVEFORMATEX wave{};
    int32_t frameLength = 0;
    int32_t codec = 0;
    int32_t reserved = 0;
    // Both queries write into zero-initialised structures, and their return values are not
    // checked.
    AVFILE_FEGetFileInfo(handle.Handle(), &info);
    AVFILE_FEGetWaveFormat(handle.Handle(), &wave, &frameLength, &codec, &reserved);
    const auto header = RecordHeaderReader::Read(path);
    // The frames are counted through the same handle that Run opened.
    const Counts counts = CountFrames(handle.Handle());
    // A missing header result gives a zeroed RecordHeader, which is shown only when hasHeader is
    // set.
    const mkcard::RecordHeader h = header ? header->header : mkcard::RecordHeader{};
    // A header result can exist without a header, and then it still supplies the record info.
    const bool hasHeader = header && header->hasHeader;
    // The channel that the file information reports is the one used for the password probes.
    const char* passwordState = PasswordState(path, info.channel, password);

    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginObject().Key("path").String(path);
        json.Key("start")
            .String(TimeFormat::Calendar(info.start))
            .Key("start_us")
            .UInt(info.startUs)
            .Key("stop_us")
            .UInt(info.stopUs)
            .Key("length_ms")
            .UInt(info.lengthMs)
            .Key("channel")
            .Int(info.channel)
            .Key("alarm")
            .Int(info.alarm)
            .Key("fps")
            .UInt(info.fps)
            .Key("password")
            .String(passwordState);
        json.Key("header");
        if (hasHeader) {
            json.BeginObject()
                .Key("incomplete")
                .Bool(h.incomplete == 1)
                .Key("video_channels")
                .Int(h.videoChannels)
                .Key("audio_presence")
                .Int(h.audioMask)
                .Key("alarm")
                .Bool(h.alarm == 1)
                .Key("composite")
                .Bool(h.composite == 1)
                .Key("frame_rate")
                .Int(h.frameRate)
                .Key("video_standard")
                .Int(h.videoStandard)
                .Key("protected")
                .Bool((h.protection >> 4) != 0)
                .Key("start_time")
                .Int(h.startTime)
                .Key("stop_time")
                .Int(h.stopTime)
                .EndObject();
        } else {
            json.Null();
        }
        json.Key("record_info")
            .BeginObject()
            .Key("source")
            .String(header ? header->infoSource : "none")
            .Key("licence_id")
            .String(header ? header->licenceId : "")
            .Key("app_version")
            .String(header ? header->appVersion : "")
            .Key("mcu_version")
            .String(header ? header->mcuVersion : "")
            .Key("camera_version")
            .String(header ? header->cameraVersion : "")
            .EndObject();
        json.Key("audio")
            .BeginObject()
            .Key("codec")
            .Int(codec)
            .Key("codec_name")
            .String(AudioCodecName::Of(codec))
            .Key("format_tag")
            .Int(wave.wFormatTag)
            .Key("channels")
            .Int(wave.nChannels)
            .Key("samples_per_sec")
            .UInt(wave.nSamplesPerSec)
            .Key("avg_bytes_per_sec")
            .UInt(wave.nAvgBytesPerSec)
            .Key("block_align")
            .Int(wave.nBlockAlign)
            .Key("bits_per_sample")
            .Int(wave.wBitsPerSample)
            .Key("frame_length")
            .Int(frameLength)
            .EndObject();
        json.Key("frames")
            .BeginObject()
            .Key("total")
            .UInt(counts.frames)
            .Key("video")
            .UInt(counts.video)
            .Key("key")
            .UInt(counts.key)
            .Key("audio")
            .UInt(counts.audio)
            .Key("info")
            .UInt(counts.info)
            .Key("first_video_us")
            .UInt(counts.firstTime)
            .Key("last_video_us")
            .UInt(counts.lastTime)
            .EndObject();
        json.EndObject();
        std::fputs(json.Text().c_str(), stdout);
        return kExitOk;
    }

    std::printf("file            %s\n", path.c_str());
    std::printf("start           %s (UTC on the recorder's clock)\n",
                TimeFormat::Calendar(info.start).c_str());
    // The length is given in milliseconds: 12345 prints as 12.345 s.
    std::printf("length          %.3f s\n", info.lengthMs / 1000.0);
    std::printf("channel         %d%s\n", info.channel, info.alarm ? "  alarm recording" : "");
    std::printf("frame rate      %u fps\n", info.fps);
    std::printf("password        %s\n", passwordState);
    if (hasHeader) {
        // A video standard of 1 prints PAL, 0 prints NTSC and any other value "no standard";
        // "incomplete" is added only when that field equals 1.
        std::printf("header          %s, %d video channel(s), audio %d, %s, %s, %d fps, %s%s\n",
                    h.composite == 1 ? "composite" : "separate", h.videoChannels, h.audioMask,
                    h.alarm == 1 ? "alarm" : "normal",
                    h.videoStandard == 1   ? "PAL"
                    : h.videoStandard == 0 ? "NTSC"
                                           : "no standard",
                    h.frameRate, (h.protection >> 4) ? "protected" : "not protected",
                    h.incomplete == 1 ? ", incomplete" : "");
    } else {
        std::printf("header          none\n");
    }
    // The text form prints the record info only when a header result exists and its source is not
    // "none".
    if (header && header->infoSource != "none") {
        std::printf(
            "record info     from %s: licence \"%s\", app \"%s\", MCU \"%s\", camera \"%s\"\n",
            header->infoSource.c_str(), header->licenceId.c_str(), header->appVersion.c_str(),
            header->mcuVersion.c_str(), header->cameraVersion.c_str());
    } else {
        std::printf("record info     none\n");
    }
    std::printf("audio           %s (codec %d), %u Hz, %d channel(s), %d bits, frame length %d\n",
                AudioCodecName::Of(codec), codec, wave.nSamplesPerSec, wave.nChannels,
                wave.wBitsPerSample, frameLength);
    std::printf("frames          %u: %u video (%u key), %u audio, %u information\n", counts.frames,
                counts.video, counts.key, counts.audio, counts.info);
    // The video time range is left out when no video frame was read, since both times would then
    // be 0.
    if (counts.video > 0) {
        std::printf("video times     %s .. %s\n", TimeFormat::Micros(counts.firstTime).c_str(),
                    TimeFormat::Micros(counts.lastTime).c_str());
    }
    return kExitOk;
}

}  // namespace tarnctl
