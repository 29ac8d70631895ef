#include "playback/exports/KinemaLibrary.h"

#include "common/ModulePath.h"
#include "playback/pluginhost/CAVFileMgr.h"
#include "playback/separation/CSeparationJobs.h"

namespace tv {

std::unique_ptr<CAVFileMgr>& KinemaLibrary::Slot() {
    static std::unique_ptr<CAVFileMgr> manager;
    return manager;
}

CAVFileMgr& KinemaLibrary::Manager() {
    std::unique_ptr<CAVFileMgr>& manager = Slot();
    if (!manager) {
        manager = std::make_unique<CAVFileMgr>();
    }
    return *manager;
}

void KinemaLibrary::LoadPlugins() {
    CAVFileMgr& manager = Manager();
    // A second initialise keeps what the first loaded.
    if (manager.Count() == 0) {
        manager.LoadAll(Folder());
    }
}

void KinemaLibrary::Release() {
    // A separation job left open would read through an unloaded plug-in.
    CSeparationJobs::Library().CloseAll();
    Slot().reset();
}

std::string KinemaLibrary::Folder() {
    static const int anchor = 0;
    return ModuleFolderOf(&anchor);
}

}  // namespace tv
