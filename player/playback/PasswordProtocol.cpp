/*
 * Runs one open through the saved password, the prompt and retries. Run loops only while the
 * library answers wrong password. The prompt stores the typed password in the settings, so each
 * attempt reads it afresh.
 */
#include "player/playback/PasswordProtocol.h"

#include "player/app/CSetting.h"
#include "player/playback/PasswordPrompt.h"

namespace tv {

namespace {

constexpr int kWrongPassword = 2;

}  // namespace

PasswordProtocol::PasswordProtocol(CSetting& setting, PasswordPrompt* prompt)
    : setting_(setting), prompt_(prompt) {}

int PasswordProtocol::Run(const Attempt& attempt) {
    int result = AttemptWithSaved(attempt);
    while (result == kWrongPassword) {
        // The dialog stores what the user typed before it returns.
        if (prompt_ == nullptr || !prompt_->AskPassword()) {
            // A missing prompt or a Cancel leaves the result at 2.
            break;
        }
        result = AttemptWithSaved(attempt);
        if (result != kWrongPassword) {
            break;
        }
        // A second wrong answer forgets the typed password before the retry question, so a cancel
        // there keeps nothing.
        setting_.ClearPassword();
        if (!prompt_->AskRetry()) {
            break;
        }
    }
    // Whatever the result, a password that is not to be saved is forgotten.
    if (!setting_.SavePassword()) {
        setting_.ClearPassword();
    }
    return result;
}

int PasswordProtocol::AttemptWithSaved(const Attempt& attempt) const {
    const char* password = setting_.PasswordPointer();
    return attempt(password, password != nullptr ? setting_.PasswordCount() : 0);
}

}  // namespace tv
