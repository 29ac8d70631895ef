/*
 * Builds one recording from the given files, file k as channel k, each file taken from a
 * single-file recording, then opens it with windows; it succeeds only when the open returns 0 and
 * the session has windows.
 */
#include "WindowedPeriod.h"

#include <cstdint>

#include "KinemaSession.h"

namespace bench {

bool WindowedPeriod::Open(const std::vector<std::filesystem::path>& files,
                          tarnctl::PlaySession& session) {
    tarnctl::KinemaSession::Recording recording;
    for (size_t i = 0; i < files.size(); ++i) {
        recording.files.push_back(
            tarnctl::KinemaSession::SingleFile(files[i].string(), 0).files.front());
        recording.channels.push_back(static_cast<int32_t>(i));
    }
    return session.Open(recording, true) == 0 && session.HasWindows();
}

}  // namespace bench
