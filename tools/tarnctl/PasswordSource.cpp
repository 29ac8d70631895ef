/*
 * Resolves the command's password once, from the file option, the plain option or the environment
 * in that order, and keeps it as one PasswordEntry. Open then runs the caller's open function with
 * that entry, and when a recording asks for a password that was not given and standard input is a
 * terminal, prompts without echo and tries once more. Each refusal is reported on standard error
 * through RecordingOpener::Fail.
 */
#include "PasswordSource.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ExitCode.h"
#include "RecordingOpener.h"
#include "SystemReason.h"
#include "TerminalPrompt.h"

namespace tarnctl {

namespace {

// A password file holds one short line; more than this is not a password file.
constexpr std::streamsize kFileLimit = 4096;

std::optional<std::string> FirstLine(const std::string& file, std::string& reason) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = SystemReason::Of(file);
        return std::nullopt;
    }
    // Reads at most kFileLimit bytes; gcount trims the buffer to what was read, so a short file
    // gives a short string.
    std::string text(static_cast<size_t>(kFileLimit), '\0');
    in.read(text.data(), kFileLimit);
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        reason = "cannot be read";
        return std::nullopt;
    }
    const size_t end = text.find('\n');
    // A full buffer with no newline means the first line runs past the limit; a shorter file with
    // no newline is taken whole.
    if (end == std::string::npos && text.size() == static_cast<size_t>(kFileLimit)) {
        reason = "holds no line a password could be";
        return std::nullopt;
    }
    text.resize(end == std::string::npos ? text.size() : end);
    // A CR before the newline is dropped, so "secret\r\n" and "secret\n" give the same password.
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return text;
}

}  // namespace

const std::vector<std::string>& PasswordSource::ValueOptions() {
    static const std::vector<std::string> options = {"--password-file", "--password"};
    return options;
}

const char* PasswordSource::Help() {
    return "Protected recordings: the password comes from --password-file FILE (its first line),\n"
           "else from --password P (other users see it in the process list), else from the\n"
           "environment variable TARNVIEW_PASSWORD, else from a prompt without echo when standard\n"
           "input is a terminal; not both options at once. A recording holds at most 8 bytes of\n"
           "password; a longer one is refused. info shows a protected recording's header without\n"
           "its password and says whether the one given opens it.\n";
}

int PasswordSource::Resolve(const std::string& command, const Arguments& args) {
    command_ = command;
    // Cleared first, so a later Resolve with no source keeps no earlier password.
    entry_.reset();
    const auto file = args.Value("--password-file");
    const auto option = args.Value("--password");
    if (file && option) {
        return RecordingOpener::Fail(command, "either --password-file or --password", kExitUsage);
    }
    if (file) {
        std::string reason;
        const auto text = FirstLine(*file, reason);
        if (!text) {
            return RecordingOpener::Fail(command, "--password-file " + *file + ": " + reason,
                                         kExitUnreadable);
        }
        // An empty first line is still taken as the password, while an empty environment variable
        // is not.
        return Take(*text, "the password in " + *file) ? kExitOk : kExitUsage;
    }
    if (option) {
        std::fprintf(stderr,
                     "tarnctl %s: warning: --password shows the password to every user of this "
                     "machine in the process list; use --password-file FILE or %s\n",
                     command.c_str(), kVariable);
        return Take(*option, "the password of --password") ? kExitOk : kExitUsage;
    }
    const char* variable = std::getenv(kVariable);
    if (variable != nullptr && *variable != '\0') {
        return Take(variable, std::string("the password in ") + kVariable) ? kExitOk : kExitUsage;
    }
    // With no source the result is kExitOk and no entry, which leaves the prompt in Open.
    return kExitOk;
}

bool PasswordSource::Take(const std::string& text, const std::string& source) {
    // A password of exactly kMaxBytes fills the field with no zero after it; one byte more is
    // refused rather than cut.
    if (text.size() > kMaxBytes) {
        RecordingOpener::Fail(command_,
                              source + " is " + std::to_string(text.size()) +
                                  " bytes long; a recording holds at most " +
                                  std::to_string(kMaxBytes) + " bytes of password",
                              kExitUsage);
        return false;
    }
    // The entry starts zeroed, so a shorter password is followed by zero bytes.
    PasswordEntry entry{};
    std::memcpy(entry.password, text.data(), text.size());
    entry_ = entry;
    return true;
}

int PasswordSource::Open(const std::string& file,
                         const std::function<int(PasswordEntry*, int32_t)>& open) {
    const int result = open(List(), Count());
    // Prompts only when the first result is 2, no password was given and standard input is a
    // terminal; a given password that fails goes back as 2 with no prompt.
    if (result != 2 || Given() || !TerminalPrompt::Available(STDIN_FILENO)) {
        return result;
    }
    const auto typed = TerminalPrompt::ReadHidden(STDIN_FILENO, "Password for " + file + ": ");
    // When nothing is read, the first result, 2, goes back.
    if (!typed) {
        return result;
    }
    if (!Take(*typed, "the password typed")) {
        return kRefused;
    }
    // The second result goes back whatever it is; there is no further prompt.
    return open(List(), Count());
}

}  // namespace tarnctl
