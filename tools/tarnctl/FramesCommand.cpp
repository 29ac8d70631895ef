/*
 * Prints every frame an open recording yields, in reading order, as text lines or as one JSON
 * array. After parsing, --audio is checked and the recording is opened through RecordingOpener.
 * The file information then supplies the channel shown for non-audio frames. The reader is the
 * info-only one, or the playback one for the chosen audio channel, which is 0 when --audio is
 * absent. The loop runs until Next gives no frame, so a read error ends the listing just as the
 * end of the file does, and the exit code is still success.
 */
#include "FramesCommand.h"

#include <cstdio>
#include <string>

#include "ExitCode.h"
#include "FrameReader.h"
#include "JsonWriter.h"
#include "RecordingOpener.h"
#include "TimeFormat.h"

namespace tarnctl {

int FramesCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    std::vector<std::string> values = RecordingOpener::ValueOptions();
    values.push_back("--audio");
    const auto parsed = Arguments::Parse(args, {"--json", "--info-only"}, values, error);
    if (!parsed) {
        return RecordingOpener::Fail("frames", error, kExitUsage);
    }
    const auto audio = parsed->Number("--audio", error);
    // Number fills error for a malformed value; a value outside 0-4, such as 5 or -1, gets the
    // same usage message.
    if (!error.empty() || (audio && (*audio < 0 || *audio > 4))) {
        return RecordingOpener::Fail("frames", "--audio takes an audio channel 0-4", kExitUsage);
    }
    RecordingHandle handle;
    std::string path;
    PasswordSource password;
    if (const int code = RecordingOpener::Open("frames", *parsed, handle, path, password);
        code != kExitOk) {
        return code;
    }
    RecordFileInfo info{};
    AVFILE_FEGetFileInfo(handle.Handle(), &info);
    const uint32_t audioChannel = audio ? static_cast<uint32_t>(*audio) : 0;
    FrameReader reader = parsed->Has("--info-only")
                             ? FrameReader::InfoOnly(handle.Handle())
                             : FrameReader::Playback(handle.Handle(), audioChannel);
    const bool json = parsed->Has("--json");

    JsonWriter out;
    if (json) {
        out.BeginArray();
    }
    // Frames of every type are numbered in reading order, starting at 0.
    uint32_t index = 0;
    while (const auto frame = reader.Next()) {
        const bool isAudio = frame->type == AVFILE_FRAME_AUDIO;
        // Audio belongs to the requested audio channel, everything else to the file's channel.
        const int channel = isAudio ? static_cast<int>(audioChannel) : info.channel;
        const bool key = frame->type == AVFILE_FRAME_KEY;
        if (json) {
            out.BeginObject()
                .Key("index")
                .UInt(index)
                .Key("type")
                .String(FrameReader::TypeName(frame->type))
                .Key("channel")
                .Int(channel);
            out.Key("time_us");
            // Audio frames carry no time, so JSON gets null and text a dash, not a misleading 0.
            if (isAudio) {
                out.Null();
            } else {
                out.UInt(frame->time);
            }
            out.Key("length").UInt(frame->length).Key("key").Bool(key).EndObject();
        } else {
            std::printf("%6u  %-5s  ch %d  %-26s  %7u%s\n", index,
                        FrameReader::TypeName(frame->type), channel,
                        isAudio ? "-" : TimeFormat::Micros(frame->time).c_str(), frame->length,
                        key ? "  key" : "");
        }
        ++index;
    }
    if (json) {
        out.EndArray();
        // All JSON output is written at once, after the last frame, as a single document.
        std::fputs(out.Text().c_str(), stdout);
    }
    return kExitOk;
}

}  // namespace tarnctl
