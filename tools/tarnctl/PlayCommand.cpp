#include "PlayCommand.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "Arguments.h"
#include "CardFolders.h"
#include "ExitCode.h"
#include "KinemaSession.h"
#include "PlaySession.h"
#include "RecordingOpener.h"

namespace tarnctl {

namespace {

constexpr const char* kName = "play";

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
    if (paths.size() == 1 && CardFolders::IsFolder(paths.front())) {
        return KinemaSession::RecordingOf(paths.front(), index);
    }
    KinemaSession::Recording recording;
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto one = KinemaSession::SingleFile(paths[i], static_cast<int32_t>(i));
        if (one.files.empty()) {
            return {};
        }
        recording.files.push_back(one.files.front());
        recording.channels.push_back(one.channels.front());
    }
    return recording;
}

}  // namespace

int PlayCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = Arguments::Parse(args, {"--backward", "--window-less"},
                                         {"--rate", "--seconds", "--index"}, error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    const auto rate = parsed->Number("--rate", error);
    const auto seconds = parsed->Number("--seconds", error);
    const auto index = parsed->Number("--index", error);
    if (!error.empty()) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    if (parsed->Positional().empty()) {
        return RecordingOpener::Fail(kName, "needs a folder or recording files", kExitUsage);
    }
    const KinemaSession session;
    const auto recording = Recording(parsed->Positional(), static_cast<size_t>(index.value_or(0)));
    if (recording.files.empty()) {
        return RecordingOpener::Fail(kName, "no recording found", kExitUnreadable);
    }
    PlaySession play;
    const int opened = play.Open(recording, !parsed->Has("--window-less"));
    if (opened != 0) {
        return RecordingOpener::Fail(kName, opened == 2 ? "wrong password" : "cannot open",
                                     opened == 2 ? kExitWrongPassword : kExitUnreadable);
    }
    AVPLAY_GROUP group = play.Group();
    if (parsed->Has("--backward")) {
        AVPLAY_SetFrameMode(group, 1);
    }
    AVPLAY_Play(group);
    AVPLAY_SetPlayRate(group, static_cast<int32_t>(rate.value_or(0)));
    std::this_thread::sleep_for(std::chrono::seconds(seconds.value_or(5)));
    AVPLAY_Stop(group);

    std::map<int, int> pictures;
    for (const PlayEvent& event : play.Events()) {
        std::printf("%8lld ms  %-7s ch %d  time %llu  clock %llu\n",
                    static_cast<long long>(event.wallMs), KindName(event.kind), event.channel,
                    static_cast<unsigned long long>(event.time),
                    static_cast<unsigned long long>(event.clock));
        if (event.kind == PlayEvent::Kind::kPicture) {
            ++pictures[event.channel];
        }
    }
    for (const auto& [channel, count] : pictures) {
        std::printf("channel %d: %d pictures\n", channel, count);
    }
    if (!play.HasWindows()) {
        std::printf("no windows: pictures are not witnessed\n");
    }
    return kExitOk;
}

}  // namespace tarnctl
