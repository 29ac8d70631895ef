#pragma once

#include <string>

namespace tarnctl {

// A file written beside its target under a name of its own and put in the target's place only
// once it is complete: a failed write leaves whatever the target held before. Without Commit
// the staged file goes with the object.
class StagedOutput {
  public:
    explicit StagedOutput(const std::string& target);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // Creates the empty staged file in the target's folder, with the target's permissions when
    // it exists. False, with the system's reason, when the folder does not take it.
    bool Create(std::string& reason);
    const std::string& Path() const { return staged_; }
    // Renames the staged file over the target. False, with the reason, when that fails.
    bool Commit(std::string& reason);

  private:
    std::string target_;
    std::string staged_;
    bool committed_ = false;
};

}  // namespace tarnctl
