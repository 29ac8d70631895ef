#include "RecordingOpener.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ExitCode.h"

namespace tarnctl {

const std::vector<std::string>& RecordingOpener::ValueOptions() {
    static const std::vector<std::string> options = {"--channel", "--password"};
    return options;
}

int RecordingOpener::Fail(const std::string& command, const std::string& message, int code) {
    std::fprintf(stderr, "tarnctl %s: %s\n", command.c_str(), message.c_str());
    return code;
}

int RecordingOpener::Open(const std::string& command, const Arguments& args,
                          RecordingHandle& handle, std::string& path) {
    if (args.Positional().size() != 1) {
        return Fail(command, "needs exactly one recording file", kExitUsage);
    }
    path = args.Positional().front();
    std::string error;
    const auto channel = args.Number("--channel", error);
    if (!error.empty()) {
        return Fail(command, error, kExitUsage);
    }
    std::error_code fsError;
    if (!std::filesystem::is_regular_file(path, fsError)) {
        return Fail(command, path + ": no such file", kExitUnreadable);
    }
    const int result = handle.Open(
        path, channel ? static_cast<int>(*channel) : RecordingHandle::ChannelOfName(path),
        args.Value("--password"));
    if (result == 2) {
        return Fail(command, path + ": wrong password", kExitWrongPassword);
    }
    if (result != 0) {
        return Fail(command, path + ": not a recording the plug-in can read", kExitUnreadable);
    }
    return kExitOk;
}

}  // namespace tarnctl
