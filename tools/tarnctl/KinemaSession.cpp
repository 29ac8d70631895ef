#include "KinemaSession.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "CardFolders.h"

namespace tarnctl {

namespace {

struct SearchState {
    std::vector<KinemaSession::Recording> recordings;
};

void CollectRecording(SearchResult* result, void* user) {
    auto* state = static_cast<SearchState*>(user);
    if (std::strncmp(result->paths[0], "stop", AVFILE_PATH_SIZE) == 0) {
        return;
    }
    KinemaSession::Recording recording;
    const int count = std::min<int>(std::max(result->count, 0), AVFILE_MAX_FILES);
    for (int i = 0; i < count; ++i) {
        FileRecord record{};
        std::memcpy(record.path, result->paths[i], AVFILE_PATH_SIZE);
        recording.files.push_back(record);
        recording.channels.push_back(result->channels[i]);
    }
    state->recordings.push_back(std::move(recording));
}

}  // namespace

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
        return result == 0 || result == 3 ? std::string(name.data()) : std::string();
    }
    return AVPLAY_CheckFileName(path.c_str(), name.data()) == 0 ? std::string(name.data())
                                                                : std::string();
}

KinemaSession::Recording KinemaSession::RecordingOf(const std::string& folder, size_t index) {
    const std::string plugin = PluginFor(folder);
    if (plugin.empty()) {
        return {};
    }
    SearchState state;
    const std::string root = CardFolders::WithSeparator(folder);
    AVPLAY_SearchFile(root.c_str(), plugin.c_str(), &state, CollectRecording);
    return index < state.recordings.size() ? state.recordings[index] : Recording{};
}

KinemaSession::Recording KinemaSession::SingleFile(const std::string& path, int32_t channel) {
    Recording recording;
    FileRecord record{};
    if (path.size() >= AVFILE_KIND_BYTE) {
        return recording;
    }
    std::memcpy(record.path, path.data(), path.size());
    recording.files.push_back(record);
    recording.channels.push_back(channel);
    return recording;
}

}  // namespace tarnctl
