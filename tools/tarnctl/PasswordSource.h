#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "avfile_records.h"

namespace tarnctl {

// The password that a command hands to the plug-in for protected recordings, and where it
// comes from. The first source present wins:
//   --password-file FILE  the first line of FILE
//   --password P          still accepted, with a warning: every user sees it in the process list
//   TARNVIEW_PASSWORD     the environment variable (an empty one counts as unset)
//   a prompt              without echo, only when standard input is a terminal and the recording
//                         asks for a password
// Options on the command line beat the environment; --password-file and --password together
// are refused. A password longer than a recording can hold is refused, never cut.
class PasswordSource {
  public:
    static constexpr size_t kMaxBytes = sizeof(PasswordEntry::password);
    static constexpr const char* kVariable = "TARNVIEW_PASSWORD";
    // What Open gives back when the password typed at the prompt was refused (already said).
    static constexpr int kRefused = -1;

    static const std::vector<std::string>& ValueOptions();
    // The lines about passwords for the help text.
    static const char* Help();

    // Takes the password from the options and the environment. Returns an exit code; on
    // failure the message is on standard error.
    int Resolve(const std::string& command, const Arguments& args);

    bool Given() const { return entry_.has_value(); }
    // The list for the library: one entry, or none without a password.
    PasswordEntry* List() { return entry_ ? &*entry_ : nullptr; }
    int32_t Count() const { return entry_ ? 1 : 0; }

    // Runs open(list, count), an open with the password check on. When the recording asks for a
    // password (2) and none was given, asks for one on the terminal and opens once more.
    // Returns the open's result, or kRefused.
    int Open(const std::string& file, const std::function<int(PasswordEntry*, int32_t)>& open);

  private:
    // Keeps text as the password; false, with the message said, when it does not fit.
    bool Take(const std::string& text, const std::string& source);

    std::string command_;
    std::optional<PasswordEntry> entry_;
};

}  // namespace tarnctl
