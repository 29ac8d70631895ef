#pragma once

#include <QString>

#include "common/UniqueFd.h"

namespace tv {

// Marks the program as running for as long as the object lives: a shared flock on a lock file
// in the user's runtime folder. Nothing waits on it; another program (an installer, say) can
// ask whether a player runs with IsHeld.
class InstanceLock {
  public:
    static constexpr const char* kName = "Tarnlock_C60D1D93-DC72-4C6D-9B2C-AB50A5CF9886";

    // runtimeFolder: $XDG_RUNTIME_DIR, or empty to use the temporary folder.
    explicit InstanceLock(const QString& runtimeFolder);

    bool Locked() const { return fd_.Valid(); }
    const QString& Path() const { return path_; }

    // The lock file's path for that runtime folder.
    static QString LockPath(const QString& runtimeFolder);
    // True while some process holds the lock.
    static bool IsHeld(const QString& path);

  private:
    QString path_;
    UniqueFd fd_;
};

}  // namespace tv
