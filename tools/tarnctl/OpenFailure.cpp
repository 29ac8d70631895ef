/*
 * Turns a failed open into a message and an exit code. Reason asks the system about a file and
 * then opens it with the password check off; Report takes the wrong-password path for result 2 and
 * otherwise names the first file that has a reason, falling back to naming all files together.
 */
#include "OpenFailure.h"

#include "ExitCode.h"
#include "RecordingHandle.h"
#include "RecordingOpener.h"
#include "SystemReason.h"

namespace tarnctl {

namespace {

std::string Joined(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) {
        text += (text.empty() ? "" : ", ") + file;
    }
    return text;
}

}  // namespace

std::string OpenFailure::Reason(const std::string& path) {
    if (std::string reason = SystemReason::Of(path); !reason.empty()) {
        return reason;
    }
    RecordingHandle handle;
    // The channel comes from the file name, and the final 0 opens without the password check, so a
    // protected file that is otherwise readable gives an empty reason.
    if (handle.Open(path, RecordingHandle::ChannelOfName(path), nullptr, 0, 0) != 0) {
        return "not a recording the plug-in can read";
    }
    return "";
}

int OpenFailure::Report(const std::string& command, const std::vector<std::string>& files,
                        int result, PasswordSource& password) {
    // The typed password's refusal was already reported, so only the exit code is left.
    if (result == PasswordSource::kRefused) {
        return kExitUsage;
    }
    if (result == 2) {
        // The file that asks for the password; the first one when none can be told apart.
        std::string locked = files.empty() ? std::string() : files.front();
        for (const std::string& file : files) {
            RecordingHandle handle;
            // Each file is opened again with the password check on; the first one that gives 2 is
            // the one named.
            if (handle.Open(file, RecordingHandle::ChannelOfName(file), password.List(),
                            password.Count(), 1) == 2) {
                locked = file;
                break;
            }
        }
        return RecordingOpener::Fail(
            command,
            locked + (password.Given() ? ": wrong password"
                                       : ": protected recording; give its password with "
                                         "--password-file FILE, TARNVIEW_PASSWORD or --password P"),
            kExitWrongPassword);
    }
    // The first file with a reason decides the message.
    for (const std::string& file : files) {
        if (const std::string reason = Reason(file); !reason.empty()) {
            std::string message = file;
            message += ": ";
            message += reason;
            return RecordingOpener::Fail(command, message, kExitUnreadable);
        }
    }
    // Every file opens on its own, so the failure lies in opening them as a set.
    return RecordingOpener::Fail(command, Joined(files) + ": cannot be opened together",
                                 kExitUnreadable);
}

}  // namespace tarnctl
