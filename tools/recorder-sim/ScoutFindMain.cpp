// scout-find: runs one recorder search through libscoutlink and prints what answers.
// Searches loopback only unless --lan is given.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "cli/ExitCode.h"
#include "cli/Program.h"
#include "scoutlink.h"

namespace {

// Shared between the library's callback and main: each field is read and written only under mutex,
// and changed wakes main when the search ends.
struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    int status = 0;
    int found = 0;
};

// Called by the library for every answer and once at the end; printing under the lock keeps lines
// from interleaving.
void OnResult(DeviceRecord* record, int32_t status, void* user) {
    auto* outcome = static_cast<Outcome*>(user);
    std::lock_guard lock(outcome->mutex);
    // A non-negative status with a record is an answer; anything else ends the search and stores
    // its status.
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

constexpr const char* kHelp =
    "Usage: scout-find [--port N] [--lan]\n"
    "Runs one recorder search and prints every recorder that answers: status, name, address,\n"
    "model, firmware and share, tab-separated; then \"end STATUS, N found\".\n\n"
    "Options:\n"
    "  --port N        the UDP port of the search, 1-65535 (default 6688)\n"
    "  --lan           search the local network too (default: loopback only)\n"
    "  -h, --help      this text\n"
    "      --version   the version of scout-find\n\n"
    "Exit codes: 0 the search ended, 1 it failed, 3 wrong command line.\n";

}  // namespace

int main(int argc, char** argv) {
    const cli::Program program("scout-find", kHelp);
    std::optional<cli::Arguments> args;
    if (const auto code = program.Start(argc, argv, {"--lan"}, {"--port"}, args)) {
        return *code;
    }
    std::string error;
    const auto port = static_cast<int>(args->Number("--port", 1, 65535, error).value_or(6688));
    if (!error.empty()) {
        return program.UsageError(error);
    }
    if (!args->Positional().empty()) {
        return program.UsageError("takes no arguments, not \"" + args->Positional().front() + "\"");
    }
    if (!args->Has("--lan")) {
        // Set before the search starts, so the library runs with loopback only unless --lan was
        // given.
        setenv("TARNVIEW_SCOUT_LOOPBACK_ONLY", "1", 1);
    }

    Outcome outcome;
    // The callback is registered before the search starts, so no early answer is missed.
    SCOUTLINK_SetSearchCallBack(&outcome, OnResult);
    if (SCOUTLINK_StartSearchDevice(port) != 0) {
        return program.Fail("the search did not start", cli::kExitUnreadable);
    }
    bool ended = false;
    {
        std::unique_lock lock(outcome.mutex);
        // The longest search time the library accepts, and some slack.
        ended =
            outcome.changed.wait_for(lock, std::chrono::seconds(65), [&] { return outcome.ended; });
    }
    // Stopping and clearing the callback before main returns means the library no longer holds the
    // address of outcome, which lives on this stack.
    SCOUTLINK_StopSearchDevice();
    SCOUTLINK_SetSearchCallBack(nullptr, nullptr);
    // After a timeout the status printed is 0, since none arrived.
    std::printf("end %d, %d found\n", ended ? outcome.status : 0, outcome.found);
    // Only an end with SCOUTLINK_STATUS_END counts as success; a timeout or any other end status
    // exits with kExitUnreadable.
    return ended && outcome.status == SCOUTLINK_STATUS_END ? cli::kExitOk : cli::kExitUnreadable;
}
