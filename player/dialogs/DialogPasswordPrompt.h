#pragma once

#include "player/playback/PasswordPrompt.h"

class QWidget;

namespace tv {

class CSetting;

// The password protocol's questions asked with the player's dialogs: the password dialog, and
// the tip box with text 10656 when the entered password was wrong too.
class DialogPasswordPrompt : public PasswordPrompt {
  public:
    DialogPasswordPrompt(CSetting& setting, QWidget* parent);

    bool AskPassword() override;
    bool AskRetry() override;

  private:
    CSetting& setting_;
    QWidget* parent_;
};

}  // namespace tv
