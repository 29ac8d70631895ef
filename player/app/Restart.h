#pragma once

#include <QString>

namespace tv {

// The restart that follows a change of language or map type: the flag is set before the main
// window closes, and at exit a new process of the same executable starts (no arguments).
class Restart {
  public:
    void Request() { requested_ = true; }
    bool Requested() const { return requested_; }
    // Starts the executable detached when requested; true when a process was started.
    bool StartIfRequested(const QString& executablePath) const;

  private:
    bool requested_ = false;
};

}  // namespace tv
