#pragma once

namespace tarnctl {

// The plug-in's initialise and uninitialise calls around everything a command does.
class AvfileSession {
  public:
    AvfileSession();
    ~AvfileSession();
    AvfileSession(const AvfileSession&) = delete;
    AvfileSession& operator=(const AvfileSession&) = delete;
};

}  // namespace tarnctl
