#pragma once

namespace tv {

// What the password protocol asks of the user. The player implements it with its password
// dialog and its message box; tests script it.
class PasswordPrompt {
  public:
    virtual ~PasswordPrompt() = default;

    // The password dialog. True after OK, by which time the dialog has stored the password
    // (and the save flag) in the settings; false on Cancel.
    virtual bool AskPassword() = 0;
    // Text 10656 after the entered password was wrong too: false when the user cancels.
    virtual bool AskRetry() = 0;
};

}  // namespace tv
