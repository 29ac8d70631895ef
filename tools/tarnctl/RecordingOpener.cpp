/*
 * Shared opening steps for commands that work on one file. Open requires one positional file,
 * parses --channel, resolves the password and checks that the path is readable. It then validates
 * an explicit channel against the file and opens through the handle, either for information only
 * or with the password check. Each failure prints "tarnctl <command>: message" on stderr and
 * returns an exit code.
 */
#include "RecordingOpener.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "ExitCode.h"
#include "OpenFailure.h"
#include "RecordHeaderReader.h"
#include "SystemReason.h"

namespace tarnctl {

const std::vector<std::string>& RecordingOpener::ValueOptions() {
    // Built once, on the first call: --channel followed by the password options.
    static const std::vector<std::string> options = [] {
        std::vector<std::string> all = {"--channel"};
        all.insert(all.end(), PasswordSource::ValueOptions().begin(),
                   PasswordSource::ValueOptions().end());
        return all;
    }();
    return options;
}

int RecordingOpener::Fail(const std::string& command, const std::string& message, int code) {
    std::fprintf(stderr, "tarnctl %s: %s\n", command.c_str(), message.c_str());
    return code;
}

// Returns an empty string when the channel fits, else a message. A composite header allows
// channels below videoChannels: 4 cameras and channel 5 give "holds channels 0-3 only", and 0
// cameras reads "0-0".
std::string RecordingOpener::ChannelOutside(const std::string& path, int channel) {
    const auto header = RecordHeaderReader::Read(path);
    const std::string given = "--channel " + std::to_string(channel) + ": " + path;
    if (header && header->hasHeader && header->header.composite == 1) {
        const int cameras = header->header.videoChannels;
        if (channel >= cameras) {
            return given + " holds channels 0-" + std::to_string(std::max(cameras, 1) - 1) +
                   " only";
        }
        return "";
    }
    // Without a composite header, a file named with a digit and '_' holds only the channel its
    // name gives; any other name accepts every channel.
    const std::string name = std::filesystem::path(path).filename().string();
    const bool named =
        !name.empty() && name[0] >= '1' && name[0] <= '8' && name.size() > 1 && name[1] == '_';
    const int own = RecordingHandle::ChannelOfName(path);
    if (named && channel != own) {
        return given + " holds channel " + std::to_string(own) + " only";
    }
    return "";
}

int RecordingOpener::Open(const std::string& command, const Arguments& args,
                          RecordingHandle& handle, std::string& path, PasswordSource& password,
                          Use use) {
    if (args.Positional().size() != 1) {
        return Fail(command, "needs exactly one recording file", kExitUsage);
    }
    path = args.Positional().front();
    std::string error;
    const auto number = args.Number("--channel", 0, RecordingHandle::kMaxChannel, error);
    if (!error.empty()) {
        return Fail(command, error, kExitUsage);
    }
    if (const int code = password.Resolve(command, args); code != kExitOk) {
        return code;
    }
    if (const std::string reason = SystemReason::Of(path); !reason.empty()) {
        return Fail(command, path + ": " + reason, kExitUnreadable);
    }
    // Without --channel the channel comes from the file name and is not checked against the file.
    const int channel = number ? static_cast<int>(*number) : RecordingHandle::ChannelOfName(path);
    if (number) {
        if (const std::string outside = ChannelOutside(path, channel); !outside.empty()) {
            return Fail(command, outside, kExitUsage);
        }
    }
    // An information open passes no passwords and check 0; otherwise the password source supplies
    // its list and the check is on.
    const int result = use == Use::kInformation
                           ? handle.Open(path, channel, nullptr, 0, 0)
                           : password.Open(path, [&](PasswordEntry* list, int32_t count) {
                                 return handle.Open(path, channel, list, count, 1);
                             });
    if (result != 0) {
        return OpenFailure::Report(command, {path}, result, password);
    }
    return kExitOk;
}

}  // namespace tarnctl
