/*
 * Runs the probe command on exactly one file. It resolves the password, lets MediaProbe open and
 * examine the file with the list the password source supplies, and prints the picture size, the
 * audio format and the decoded audio totals. With --json the output is one JSON object; otherwise
 * it is three text lines.
 */
#include "ProbeCommand.h"

#include <cstdio>

#include "Arguments.h"
#include "AudioCodecName.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "MediaProbe.h"
#include "OpenFailure.h"
#include "PasswordSource.h"
#include "RecordingOpener.h"

namespace tarnctl {

namespace {

constexpr const char* kName = "probe";

}  // namespace

int ProbeCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    // Only --json is a flag, and the password options are the only ones that take a value.
    const auto parsed = Arguments::Parse(args, {"--json"}, PasswordSource::ValueOptions(), error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    // Zero files or several files are usage errors.
    if (parsed->Positional().size() != 1) {
        return RecordingOpener::Fail(kName, "needs exactly one FILE", kExitUsage);
    }
    const std::string& path = parsed->Positional().front();
    PasswordSource password;
    // A password option that cannot be resolved ends the command with the source's own exit code.
    if (const int code = password.Resolve(kName, *parsed); code != kExitOk) {
        return code;
    }
    MediaFacts facts;
    // The password source runs the probe with its list. A non-zero result goes to OpenFailure with
    // the path and the password state.
    const int result = password.Open(path, [&](PasswordEntry* list, int32_t count) {
        return MediaProbe::Probe(path, list, count, &facts);
    });
    if (result != 0) {
        return OpenFailure::Report(kName, {path}, result, password);
    }
    // The sample rate, channel count and bit depth all come from the probed audio's wave format.
    const WAVEFORMATEX& wave = facts.audio.format;
    if (parsed->Has("--json")) {
        JsonWriter json;
        // The codec is given both as a number and as a name, and audioSeconds is given with three
        // decimals.
        json.BeginObject()
            .Key("width")
            .Int(facts.width)
            .Key("height")
            .Int(facts.height)
            .Key("videoFrames")
            .UInt(facts.videoFrames)
            .Key("audioCodec")
            .Int(facts.audio.codec)
            .Key("audioCodecName")
            .String(AudioCodecName::Of(facts.audio.codec))
            .Key("sampleRate")
            .UInt(wave.nSamplesPerSec)
            .Key("channels")
            .Int(wave.nChannels)
            .Key("audioFrames")
            .UInt(facts.audioFrames)
            .Key("samples")
            .UInt(facts.samples)
            .Key("audioSeconds")
            .Double(facts.audioSeconds, 3)
            .EndObject();
        std::fputs(json.Text().c_str(), stdout);
        return kExitOk;
    }
    std::printf("picture   %d x %d, %llu video frames\n", facts.width, facts.height,
                static_cast<unsigned long long>(facts.videoFrames));
    // Bits per sample and frame length appear in the text output only.
    std::printf("audio     %s, %u Hz, %u channel(s), %u bits, frame %d bytes\n",
                AudioCodecName::Of(facts.audio.codec), static_cast<unsigned>(wave.nSamplesPerSec),
                static_cast<unsigned>(wave.nChannels), static_cast<unsigned>(wave.wBitsPerSample),
                facts.audio.frameLength);
    std::printf("decoded   %llu frames, %llu samples, %.3f s\n",
                static_cast<unsigned long long>(facts.audioFrames),
                static_cast<unsigned long long>(facts.samples), facts.audioSeconds);
    return kExitOk;
}

}  // namespace tarnctl
