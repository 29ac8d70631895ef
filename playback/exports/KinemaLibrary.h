#pragma once

#include <memory>
#include <string>

namespace tv {

class CAVFileMgr;

// The library-wide state of the playback library: the plug-in manager. The manager is created
// lazily without a lock; Initialize must complete before other threads use the library.
class KinemaLibrary {
  public:
    // The manager, created empty on first use.
    static CAVFileMgr& Manager();
    // Loads the plug-ins found beside this library (once per manager).
    static void LoadPlugins();
    // Unloads the plug-ins and destroys the manager.
    static void Release();
    // Folder of this library, with a trailing '/'.
    static std::string Folder();

  private:
    static std::unique_ptr<CAVFileMgr>& Slot();
};

}  // namespace tv
