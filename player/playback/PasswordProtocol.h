#pragma once

#include <functional>

namespace tv {

class CSetting;
class PasswordPrompt;

// The protocol of every open of a recording: try with the saved password; on a wrong password
// ask for one and try again until it opens or the user gives up; forget the password afterwards
// unless it is to be saved.
class PasswordProtocol {
  public:
    // One attempt: the saved password (40 bytes, or null) and its count; returns the library's
    // result (0 opened, 1 failed, 2 wrong password).
    using Attempt = std::function<int(const char* password, int count)>;

    // Without a prompt a wrong password ends the protocol as a Cancel would.
    PasswordProtocol(CSetting& setting, PasswordPrompt* prompt);

    // The last result: 0 opened, 1 failed, 2 wrong password and the user gave up.
    int Run(const Attempt& attempt);

  private:
    int AttemptWithSaved(const Attempt& attempt) const;

    CSetting& setting_;
    PasswordPrompt* prompt_;
};

}  // namespace tv
