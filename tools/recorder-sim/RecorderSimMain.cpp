// recorder-sim: answers the recorder search on loopback, for tests and demonstrations.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "cli/ExitCode.h"
#include "cli/Program.h"
#include "tools/recorder-sim/CRecorderSim.h"

namespace {

constexpr const char* kHelp =
    "Usage: recorder-sim [options]\n"
    "Answers the recorder search on loopback until SIGINT or SIGTERM, or for --lifetime-ms.\n"
    "Port 0 takes a free port; the port is printed on the first line.\n\n"
    "Options:\n"
    "  --port N          the UDP port to answer on, 0-65535 (default 6688)\n"
    "  --name TEXT       the recorder's name (default Recorder)\n"
    "  --ip 127.x.y.z    the address it reports\n"
    "  --id TEXT         its device id\n"
    "  --model TEXT      its model (default SIM-4)\n"
    "  --firmware TEXT   its firmware version (default 1.0.0)\n"
    "  --share TEXT      its share name (default admin)\n"
    "  --mac TEXT        its MAC address\n"
    "  --delay-ms N      wait N ms before each answer, 0-60000 (default 0)\n"
    "  --lifetime-ms N   stop after N ms, 0-86400000 (default 0: until a signal)\n"
    "  -h, --help        this text\n"
    "      --version     the version of recorder-sim\n\n"
    "Exit codes: 0 done, 1 the port could not be opened, 3 wrong command line.\n";

template <size_t N>
void Put(char (&field)[N], std::string_view text) {
    // Truncates to N - 1 bytes and always terminates: with N = 8, "Recorder-long" is stored as
    // "Recorde".
    size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults come first; the options below overwrite only the fields they name.
    DeviceRecord identity{};
    Put(identity.name, "Recorder");
    Put(identity.model, "SIM-4");
    Put(identity.firmware, "1.0.0");
    Put(identity.share, "admin");
    const cli::Program program("recorder-sim", kHelp);
    std::optional<cli::Arguments> args;
    if (const auto code =
            program.Start(argc, argv, {},
                          {"--port", "--name", "--ip", "--id", "--model", "--firmware", "--share",
                           "--mac", "--delay-ms", "--lifetime-ms"},
                          args)) {
        return *code;
    }
    std::string error;
    // Number adds its complaint to error and gives nothing, so all range errors are reported
    // together below; absent options take the defaults.
    const auto port = static_cast<int>(args->Number("--port", 0, 65535, error).value_or(6688));
    const auto delayMs = static_cast<int>(args->Number("--delay-ms", 0, 60000, error).value_or(0));
    const auto lifetimeMs =
        static_cast<int>(args->Number("--lifetime-ms", 0, 86400000, error).value_or(0));
    if (!error.empty()) {
        return program.UsageError(error);
    }
    if (!args->Positional().empty()) {
        return program.UsageError("takes no arguments, not \"" + args->Positional().front() + "\"");
    }
    // Leaves the default in place when the option wasn't given.
    auto put = [&args](const char* option, auto& field) {
        if (const auto value = args->Value(option)) {
            Put(field, *value);
        }
    };
    put("--name", identity.name);
    put("--ip", identity.ip);
    put("--id", identity.deviceId);
    put("--model", identity.model);
    put("--firmware", identity.firmware);
    put("--share", identity.share);
    put("--mac", identity.mac);

    // Signals are taken by sigtimedwait below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The answering thread inherits this mask, so SIGINT and SIGTERM stay pending for sigtimedwait
    // in main instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    tv::CRecorderSim sim(identity, static_cast<uint32_t>(delayMs));
    // Open must come before Run; either failure is reported with the simulator's Error().
    if (!sim.Open(static_cast<uint16_t>(port)) || !sim.Run()) {
        return program.Fail(sim.Error(), cli::kExitUnreadable);
    }
    std::printf("recorder-sim \"%s\" %s listening on 127.255.255.255:%u\n", identity.name,
                identity.ip[0] != '\0' ? identity.ip : "127.0.0.1", sim.Port());
    std::fflush(stdout);

    // Without a lifetime the wait goes on in one-second slices until a signal.
    timespec slice{1, 0};
    long long leftMs = lifetimeMs;
    for (;;) {
        // With a lifetime the wait is cut into slices of at most 1000 ms: 2500 ms gives 1000, 1000
        // and 500, then the loop ends.
        if (lifetimeMs > 0) {
            if (leftMs <= 0) {
                break;
            }
            long long step = leftMs < 1000 ? leftMs : 1000;
            slice = {static_cast<time_t>(step / 1000), static_cast<long>(step % 1000) * 1000000};
            leftMs -= step;
        }
        // A signal returns its number and ends the loop; a timeout or an interruption returns -1
        // and the loop goes on.
        if (sigtimedwait(&signals, nullptr, &slice) > 0) {
            break;
        }
    }
    // Stops the thread before reading the count, so the printed figure is final.
    sim.Stop(2000);
    std::printf("recorder-sim \"%s\" answered %d probes\n", identity.name, sim.ProbesAnswered());
    return cli::kExitOk;
}
