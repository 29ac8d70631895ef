/*
 * Finds recording-file plug-ins on disk, loads them into CAVFileEntity objects and routes requests
 * to them. LoadAll walks plugin/avfile_* folders, then libavfile_*.so files inside each, both in
 * sorted order. It keeps each loaded and initialised entity in plugins_ under its library file
 * name. CheckFile, CheckFolder and an unnamed OpenFile ask every plug-in in map order until one
 * accepts. SearchDay, SearchFile, SearchEvent, CopyFile and a named OpenFile go through Find to
 * the plug-in a previous check named, and answer 1 for a name that is not loaded.
 */
#include "playback/pluginhost/CAVFileMgr.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/DiagLog.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

// Entries of folder whose names match pattern (case-insensitively, as recorder cards and the
// shipped folders come from case-insensitive file systems), in name order.
std::vector<fs::path> Matching(const fs::path& folder, const char* pattern, bool directories) {
    std::vector<fs::path> found;
    // Any iteration error ends the loop quietly, so a missing or unreadable folder yields an empty
    // list, not an exception.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // is_directory returns false when the type cannot be read, so such an entry counts as a
        // file: it is skipped as a folder and can still match a library pattern.
        std::error_code typeError;
        if (it->is_directory(typeError) != directories) {
            continue;
        }
        // FNM_CASEFOLD is a GNU extension to fnmatch; without it, a folder named AVFILE_X would
        // not match avfile_*.
        if (fnmatch(pattern, it->path().filename().c_str(), FNM_CASEFOLD) == 0) {
            found.push_back(it->path());
        }
    }
    // Sorting makes the load order fixed, and that order decides which of two libraries with the
    // same file name is kept.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// Appends to plugins_ without clearing it, so a name loaded by an earlier call keeps its first
// entity.
void CAVFileMgr::LoadAll(const std::string& folder) {
    for (const fs::path& pluginFolder : Matching(fs::path(folder) / "plugin", "avfile_*", true)) {
        for (const fs::path& library : Matching(pluginFolder, "libavfile_*.so", false)) {
            auto entity = std::make_unique<CAVFileEntity>();
            std::string error;
            if (!entity->Load(library.string(), &error)) {
                TV_LOG(3, "CAVFileMgr::LoadAll: plug-in %s cannot be loaded: %s", library.c_str(),
                       error.c_str());
                continue;
            }
            // Runs before the duplicate check, so a library whose name is already taken is
            // initialised and then released when entity leaves scope. Example:
            // plugin/avfile_a/libavfile_x.so and plugin/avfile_b/libavfile_x.so are found in that
            // order, and avfile_a's copy is the one kept.
            entity->Initialize();
            // The first library of a name keeps it; a later one of the same name is released.
            std::string name = library.filename().string();
            if (!plugins_.contains(name)) {
                plugins_.emplace(std::move(name), std::move(entity));
            }
        }
    }
}

// Unload runs on every entity first, so each plug-in's uninitialise is called before clear
// destroys the entities and their libraries.
void CAVFileMgr::UnloadAll() {
    for (auto& [name, entity] : plugins_) {
        entity->Unload();
    }
    plugins_.clear();
}

const CAVFileEntity* CAVFileMgr::Find(const std::string& name) const {
    auto it = plugins_.find(name);
    return it == plugins_.end() ? nullptr : it->second.get();
}

// Asks the plug-ins in key order; the first that answers 0 wins, and its key goes to *name when
// name is given.
int32_t CAVFileMgr::CheckFile(const char* path, std::string* name) const {
    for (const auto& [key, entity] : plugins_) {
        if (entity->CheckFileName(path) == 0) {
            if (name != nullptr) {
                *name = key;
            }
            return 0;
        }
    }
    return 1;
}

int32_t CAVFileMgr::CheckFolder(const char* folder, PasswordEntry* passwords, int32_t count,
                                int32_t checkPassword, std::string* name, void* terminalInfo,
                                void* ioName) const {
    for (const auto& [key, entity] : plugins_) {
        int32_t result =
            entity->CheckFolder(folder, passwords, count, checkPassword, terminalInfo, ioName);
        // Any other answer passes to the next plug-in. Example: if libavfile_a answers 2 and
        // libavfile_b answers 3, the result is 3 with name libavfile_b; if none answers 0 or 3,
        // the result is 1 and *name is unchanged.
        if (result == 0 || result == 3) {
            if (name != nullptr) {
                *name = key;
            }
            return result;
        }
    }
    return 1;
}

int32_t CAVFileMgr::SearchDay(const char* folder, const std::string& name, void* user,
                              AVFILE_DayCallback callback) const {
    const CAVFileEntity* entity = Find(name);
    return entity != nullptr ? entity->SearchDay(folder, user, callback) : 1;
}

int32_t CAVFileMgr::SearchFile(const char* folder, const std::string& name, void* user,
                               AVFILE_FileCallback callback) const {
    const CAVFileEntity* entity = Find(name);
    if (entity == nullptr) {
        TV_LOG(3, "CAVFileMgr::SearchFile: no plug-in named %s", name.c_str());
        return 1;
    }
    // A null folder is logged as an empty string, but it is still passed on to the plug-in.
    TV_LOG(2, "CAVFileMgr::SearchFile: %s searches %s", name.c_str(),
           folder != nullptr ? folder : "");
    return entity->SearchFile(folder, user, callback);
}

int32_t CAVFileMgr::SearchEvent(const char* folder, const std::string& name, void* user,
                                AVFILE_FileCallback callback) const {
    const CAVFileEntity* entity = Find(name);
    return entity != nullptr ? entity->SearchEvent(folder, user, callback) : 1;
}

int32_t CAVFileMgr::CopyFile(const std::string& name, const char* from, const char* to,
                             int32_t failIfExists) const {
    const CAVFileEntity* entity = Find(name);
    // Only the low byte of failIfExists counts: 0x100 becomes 0 and 0x101 becomes 1, so the
    // plug-in only ever sees 0 or 1.
    return entity != nullptr ? entity->CopyFile(from, to, (failIfExists & 0xff) != 0 ? 1 : 0) : 1;
}

std::unique_ptr<CAVFile> CAVFileMgr::OpenFile(const char* name, FileRecord* file, int32_t channel,
                                              PasswordEntry* passwords, int32_t count,
                                              int32_t checkPassword, int32_t* result) const {
    // Shared by both paths; every attempt overwrites *result, so after an unnamed search in which
    // every plug-in fails, *result holds the last plug-in's code.
    auto open = [&](const CAVFileEntity* entity) -> std::unique_ptr<CAVFile> {
        AVFILE_HANDLE handle = nullptr;
        int32_t code = entity->OpenFile(file, channel, passwords, count, checkPassword, &handle);
        if (result != nullptr) {
            *result = code;
        }
        if (code != 0) {
            return nullptr;
        }
        // The CAVFile keeps a pointer to the entity that opened the handle, so the entity must
        // stay loaded while the file is open.
        return std::make_unique<CAVFile>(entity, handle);
    };
    if (name != nullptr) {
        const CAVFileEntity* entity = Find(name);
        if (entity == nullptr) {
            return nullptr;
        }
        return open(entity);
    }
    // With no plug-ins loaded, *result is never written and the call returns null.
    for (const auto& [key, entity] : plugins_) {
        if (auto opened = open(entity.get())) {
            return opened;
        }
        // Code 2 stops the search; any other failure lets the next plug-in try the same file.
        if (result != nullptr && *result == 2) {
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace tv
