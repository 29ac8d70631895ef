// scout-find: runs one recorder search through libscoutlink and prints what answers.
// Searches loopback only unless --lan is given.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "common/IniFile.h"
#include "scoutlink.h"

namespace {

struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    int status = 0;
    int found = 0;
};

void OnResult(DeviceRecord* record, int32_t status, void* user) {
    auto* outcome = static_cast<Outcome*>(user);
    std::lock_guard lock(outcome->mutex);
    if (status >= 0 && record != nullptr) {
        ++outcome->found;
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", status, record->name, record->ip, record->model,
                    record->firmware, record->share);
        std::fflush(stdout);
        return;
    }
    outcome->ended = true;
    outcome->status = status;
    outcome->changed.notify_all();
}

}  // namespace

int main(int argc, char** argv) {
    int port = 6688;
    bool lan = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        if (option == "--lan") {
            lan = true;
        } else if (option == "--port" && i + 1 < argc) {
            port = tv::IniFile::ParseInt(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: scout-find [--port N] [--lan]\n");
            return 2;
        }
    }
    if (!lan) {
        setenv("TARNVIEW_SCOUT_LOOPBACK_ONLY", "1", 1);
    }

    Outcome outcome;
    SCOUTLINK_SetSearchCallBack(&outcome, OnResult);
    if (SCOUTLINK_StartSearchDevice(port) != 0) {
        std::fprintf(stderr, "scout-find: the search did not start\n");
        return 1;
    }
    bool ended = false;
    {
        std::unique_lock lock(outcome.mutex);
        // The longest search time the library accepts, and some slack.
        ended =
            outcome.changed.wait_for(lock, std::chrono::seconds(65), [&] { return outcome.ended; });
    }
    SCOUTLINK_StopSearchDevice();
    SCOUTLINK_SetSearchCallBack(nullptr, nullptr);
    std::printf("end %d, %d found\n", ended ? outcome.status : 0, outcome.found);
    return ended && outcome.status == SCOUTLINK_STATUS_END ? 0 : 1;
}
