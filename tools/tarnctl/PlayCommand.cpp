/*
 * Runs the play command. It parses the options, resolves the password, builds the recording from
 * one folder or from a list of files, and opens it as a PlaySession through the password source.
 * It then plays the group for a number of wall-clock seconds, stops it and prints the events the
 * session recorded. The session must be open before Group is taken, and the events are read only
 * after AVPLAY_Stop. With --json the output is one JSON document; otherwise it is a text line per
 * event followed by picture counts per channel.
 */
#include "PlayCommand.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Arguments.h"
#include "CardFolders.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "KinemaSession.h"
#include "OpenFailure.h"
#include "PasswordSource.h"
#include "PlaySession.h"
#include "RecordingOpener.h"
#include "TimeFormat.h"

namespace tarnctl {

namespace {

constexpr const char* kName = "play";
// Upper bound for --seconds, one day of wall time.
constexpr long long kMaxSeconds = 86400;
// Upper bound for --index, the position of a recording among those a folder yields.
constexpr long long kMaxIndex = 1000000;

// Shared by the text and JSON output; "?" is returned only for a value outside the three kinds.
const char* KindName(PlayEvent::Kind kind) {
    switch (kind) {
        case PlayEvent::Kind::kPicture:
            return "picture";
        case PlayEvent::Kind::kEnd:
            return "end";
        case PlayEvent::Kind::kInfo:
            return "info";
    }
    return "?";
}

// The files to play: the recording found in a folder, or the files given, as channels 0, 1...
KinemaSession::Recording Recording(const std::vector<std::string>& paths, size_t index) {
    // A single folder argument means the index-th recording found in it; anything else is taken as
    // a list of files.
    if (paths.size() == 1 && CardFolders::IsFolder(paths.front())) {
        return KinemaSession::RecordingOf(paths.front(), index);
    }
    KinemaSession::Recording recording;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Each file's position becomes its channel, so "a.avi b.avi" gives channels 0 and 1. One
        // file that yields nothing empties the whole recording, which Run reports as "no recording
        // found".
        const auto one = KinemaSession::SingleFile(paths[i], static_cast<int32_t>(i));
        if (one.files.empty()) {
            return {};
        }
        // Only the first file and channel of each single-file result are kept.
        recording.files.push_back(one.files.front());
        recording.channels.push_back(one.channels.front());
    }
    return recording;
}

// One object holding the windows flag and an array with wall time, kind, channel and both
// microsecond stamps per event.
std::string EventsJson(const PlaySession& play) {
    JsonWriter json;
    json.BeginObject().Key("windows").Bool(play.HasWindows()).Key("events").BeginArray();
    for (const PlayEvent& event : play.Events()) {
        json.BeginObject()
            .Key("wall_ms")
            .Int(event.wallMs)
            .Key("kind")
            .String(KindName(event.kind))
            .Key("channel")
            .Int(event.channel)
            .Key("time_us")
            .UInt(event.time)
            .Key("clock_us")
            .UInt(event.clock)
            .EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

}  // namespace

int PlayCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    // This command's value options followed by the password source's, so all of them take a value.
    std::vector<std::string> values = {"--rate", "--seconds", "--index"};
    values.insert(values.end(), PasswordSource::ValueOptions().begin(),
                  PasswordSource::ValueOptions().end());
    const auto parsed =
        Arguments::Parse(args, {"--backward", "--window-less", "--json"}, values, error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    // The library's rate codes: 1-6 two to seven times, -1..-6 a half to a seventh.
    const auto rate = parsed->Number("--rate", -6, 6, error);
    // Number reports a bad value through error, so the single check below catches a failure in any
    // of the three. An absent option leaves its optional empty, and the defaults apply further
    // down.
    const auto seconds = parsed->Number("--seconds", 1, kMaxSeconds, error);
    const auto index = parsed->Number("--index", 0, kMaxIndex, error);
    if (!error.empty()) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    if (parsed->Positional().empty()) {
        return RecordingOpener::Fail(kName, "needs a folder or recording files", kExitUsage);
    }
    PasswordSource password;
    if (const int code = password.Resolve(kName, *parsed); code != kExitOk) {
        return code;
    }
    const KinemaSession session;
    // Without --index, the first recording (0) of a folder is played.
    const auto recording = Recording(parsed->Positional(), static_cast<size_t>(index.value_or(0)));
    if (recording.files.empty()) {
        return RecordingOpener::Fail(kName, "no recording found", kExitUnreadable);
    }
    std::vector<std::string> paths;
    for (const FileRecord& file : recording.files) {
        // The path field is bounded by strnlen, so a field without a terminator stops at
        // AVFILE_KIND_BYTE bytes.
        paths.emplace_back(file.path, strnlen(file.path, AVFILE_KIND_BYTE));
    }
    PlaySession play;
    // The list is handed to the session before its Open, because Open passes whatever UsePasswords
    // stored to the library.
    const int opened = password.Open(paths.front(), [&](PasswordEntry* list, int32_t count) {
        play.UsePasswords(list, count);
        return play.Open(recording, !parsed->Has("--window-less"));
    });
    // A non-zero value is the library's result (2 for a wrong password); OpenFailure turns it into
    // a message and exit code naming all the paths.
    if (opened != 0) {
        return OpenFailure::Report(kName, paths, opened, password);
    }
    // Windows were wanted but could not be created, so no picture could be witnessed; the command
    // fails instead of playing without them.
    if (!parsed->Has("--window-less") && !play.HasWindows()) {
        return RecordingOpener::Fail(
            kName, "no X display to show the pictures on (--window-less decodes without windows)",
            kExitUnreadable);
    }
    AVPLAY_GROUP group = play.Group();
    if (parsed->Has("--backward")) {
        // Frame mode 1 is what --backward selects: playback backward by key frames.
        AVPLAY_SetFrameMode(group, 1);
    }
    AVPLAY_Play(group);
    // With no --rate the rate is 0, normal speed.
    AVPLAY_SetPlayRate(group, static_cast<int32_t>(rate.value_or(0)));
    // The group plays for this many wall seconds (5 by default) while the callbacks record events.
    std::this_thread::sleep_for(std::chrono::seconds(seconds.value_or(5)));
    AVPLAY_Stop(group);

    if (parsed->Has("--json")) {
        std::fputs(EventsJson(play).c_str(), stdout);
        return kExitOk;
    }
    // An ordered map, so the totals print in ascending channel order; only picture events are
    // counted.
    std::map<int, int> pictures;
    for (const PlayEvent& event : play.Events()) {
        std::printf("%8lld ms  %-7s ch %d  time %s  clock %s\n",
                    static_cast<long long>(event.wallMs), KindName(event.kind), event.channel,
                    TimeFormat::Micros(event.time).c_str(),
                    TimeFormat::Micros(event.clock).c_str());
        if (event.kind == PlayEvent::Kind::kPicture) {
            ++pictures[event.channel];
        }
    }
    for (const auto& [channel, count] : pictures) {
        std::printf("channel %d: %d pictures\n", channel, count);
    }
    // Without windows no display callback fires, so a count of zero says nothing about playback.
    if (!play.HasWindows()) {
        std::printf("no windows: pictures are not witnessed\n");
    }
    return kExitOk;
}

}  // namespace tarnctl
