#include "player/playback/PasswordProtocol.h"

namespace tv {

PasswordProtocol::PasswordProtocol(CSetting& setting, PasswordPrompt* prompt)
    : setting_(setting), prompt_(prompt) {}

int PasswordProtocol::Run(const Attempt& attempt) {
    return AttemptWithSaved(attempt);
}

int PasswordProtocol::AttemptWithSaved(const Attempt& attempt) const {
    return attempt(nullptr, 0);
}

}  // namespace tv
