#include "ProbeCommand.h"

#include <cstdio>
#include <cstring>

#include "Arguments.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "MediaProbe.h"
#include "RecordingOpener.h"

namespace tarnctl {

namespace {

constexpr const char* kName = "probe";

}  // namespace

int ProbeCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = Arguments::Parse(args, {"--json"}, {"--password"}, error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    if (parsed->Positional().size() != 1) {
        return RecordingOpener::Fail(kName, "needs exactly one FILE", kExitUsage);
    }
    PasswordEntry password{};
    const auto given = parsed->Value("--password");
    if (given && given->size() > sizeof password.password) {
        return RecordingOpener::Fail(kName, "a password has at most 8 characters", kExitUsage);
    }
    if (given) {
        std::memcpy(password.password, given->data(), given->size());
    }
    MediaFacts facts;
    const int result =
        MediaProbe::Probe(parsed->Positional().front(), given ? &password : nullptr, &facts);
    if (result != 0) {
        return RecordingOpener::Fail(kName, result == 2 ? "wrong password" : "cannot open",
                                     result == 2 ? kExitWrongPassword : kExitUnreadable);
    }
    const WAVEFORMATEX& wave = facts.audio.format;
    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginObject()
            .Key("width")
            .Int(facts.width)
            .Key("height")
            .Int(facts.height)
            .Key("videoFrames")
            .UInt(facts.videoFrames)
            .Key("audioCodec")
            .Int(facts.audio.codec)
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
    std::printf("audio     codec %d, %u Hz, %u channel(s), %u bits, frame %d bytes\n",
                facts.audio.codec, static_cast<unsigned>(wave.nSamplesPerSec),
                static_cast<unsigned>(wave.nChannels), static_cast<unsigned>(wave.wBitsPerSample),
                facts.audio.frameLength);
    std::printf("decoded   %llu frames, %llu samples, %.3f s\n",
                static_cast<unsigned long long>(facts.audioFrames),
                static_cast<unsigned long long>(facts.samples), facts.audioSeconds);
    return kExitOk;
}

}  // namespace tarnctl
