/*
 * Ties the playback library's initialisation to the lifetime of a KinemaSession, and offers static
 * helpers that find the plug-in for a file or folder and pack a recording's paths into FileRecord
 * entries alongside their channel numbers. RecordingOf takes its recordings from CardSearch and
 * copies each path record whole.
 */
#include "KinemaSession.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "CardSearch.h"

namespace tarnctl {

KinemaSession::KinemaSession() {
    AVPLAY_Initialize();
}

KinemaSession::~KinemaSession() {
    AVPLAY_UnInitialize();
}

std::string KinemaSession::PluginFor(const std::string& path) {
    std::array<char, AVFILE_PATH_SIZE> name{};
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        const int32_t result =
            AVPLAY_CheckFolder(path.c_str(), nullptr, 0, 0, name.data(), nullptr, nullptr);
        // A folder counts as readable on result 0 or 3; the name buffer starts zeroed, so a call
        // that writes no name gives an empty string.
        return result == 0 || result == 3 ? std::string(name.data()) : std::string();
    }
    return AVPLAY_CheckFileName(path.c_str(), name.data()) == 0 ? std::string(name.data())
                                                                : std::string();
}

KinemaSession::Recording KinemaSession::RecordingOf(const std::string& folder, size_t index) {
    // A folder that no plug-in reads gives an empty Recording before any search is made.
    if (PluginFor(folder).empty()) {
        return {};
    }
    const std::vector<SearchResult> results = CardSearch::Recordings(folder);
    if (index >= results.size()) {
        return {};
    }
    const SearchResult& result = results[index];
    Recording recording;
    for (int i = 0; i < CardSearch::Count(result); ++i) {
        FileRecord record{};
        // The whole record: its last byte carries the composite flag.
        std::memcpy(record.path, result.paths[i], AVFILE_PATH_SIZE);
        recording.files.push_back(record);
        recording.channels.push_back(result.channels[i]);
    }
    return recording;
}

KinemaSession::Recording KinemaSession::SingleFile(const std::string& path, int32_t channel) {
    Recording recording;
    FileRecord record{};
    // The path must end before byte AVFILE_KIND_BYTE, so that byte stays zero in the zeroed record
    // and a zero follows the path; a longer path gives a Recording with no files.
    if (path.size() >= AVFILE_KIND_BYTE) {
        return recording;
    }
    std::memcpy(record.path, path.data(), path.size());
    recording.files.push_back(record);
    recording.channels.push_back(channel);
    return recording;
}

}  // namespace tarnctl
