#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "common/UniqueFd.h"

namespace tv {

// A file written under a private name beside its target and renamed over the target only once
// it is complete, so that a failed or abandoned write never leaves a half-written file, nor
// harms an older file, under the target's name. A target that is a symbolic link is written
// through: the file it ends at is replaced. A target that is no regular file (a device, a pipe)
// cannot be replaced and is written directly.
class ReplacingFile {
  public:
    // The identity of an existing file, through any link.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The path a write to path ends at: symbolic links followed, also a dangling last one.
    // Nothing on a loop or an unreadable link.
    static std::optional<std::string> ResolveTarget(const std::string& path);
    // Of an existing file; nothing when it cannot be looked at.
    static std::optional<Identity> IdentityOf(const std::string& path);

    // Creates the private file beside the resolved target. False with Error() set.
    bool Open(const std::string& target);
    bool IsOpen() const { return fd_.Valid(); }
    int Fd() const { return fd_.Get(); }
    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }

    // Flushes the file to the disk and renames it over the target (taking an older target's
    // permissions). On failure the private file is removed and the target left as it was.
    bool Commit();
    // Closes and removes the private file.
    void Discard();

    // The system error number of the last failure, 0 when none.
    int Error() const { return error_; }

  private:
    bool Fail(int error);

    UniqueFd fd_;
    bool direct_ = false;
    std::string target_;
    std::string temporary_;
    int error_ = 0;
};

}  // namespace tv
