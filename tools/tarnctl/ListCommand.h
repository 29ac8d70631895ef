#pragma once

#include "Command.h"

namespace tarnctl {

// tarnctl list FOLDER: the recordings of a card or of one day folder, one per period, with
// start, length, type, channels and files.
class ListCommand : public Command {
  public:
    std::string_view Name() const override { return "list"; }
    std::string_view Synopsis() const override {
        return "[--json] FOLDER        recordings in time order: start, length, kind, channels, files";
    }
    std::string_view Options() const override {
        return "  --json           one JSON document instead of text\n";
    }
    int Run(const std::vector<std::string>& args) override;
};

}  // namespace tarnctl
