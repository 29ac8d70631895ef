#pragma once

#include <string>
#include <vector>

#include "avplay.h"

namespace tarnctl {

// The playback library, initialised (plug-ins loaded) for the lifetime of this object.
class KinemaSession {
  public:
    KinemaSession();
    ~KinemaSession();
    KinemaSession(const KinemaSession&) = delete;
    KinemaSession& operator=(const KinemaSession&) = delete;

    // The plug-in that reads path (a file or a folder); empty when none does.
    static std::string PluginFor(const std::string& path);
    // The channel files of one recording with their channel numbers.
    struct Recording {
        std::vector<FileRecord> files;
        std::vector<int32_t> channels;
    };
    // The index-th recording, in time order, of a card or folder; no files when there is none.
    static Recording RecordingOf(const std::string& folder, size_t index = 0);
    // A file given by its path, as channel.
    static Recording SingleFile(const std::string& path, int32_t channel);
};

}  // namespace tarnctl
