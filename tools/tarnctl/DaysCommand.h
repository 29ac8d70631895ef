#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl days FOLDER: the recording days of a card.
class DaysCommand : public Command {
  public:
    std::string_view Name() const override { return "days"; }
    std::string_view Synopsis() const override {
        return "[--json] FOLDER        recording days of a card (also below video/ and alarm/)";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
