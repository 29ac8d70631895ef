// recorder-sim: answers the recorder search on loopback, for tests and demonstrations.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "common/IniFile.h"
#include "tools/recorder-sim/CRecorderSim.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: recorder-sim [--port N] [--name TEXT] [--ip 127.x.y.z] [--id TEXT]\n"
                 "                    [--model TEXT] [--firmware TEXT] [--share TEXT]\n"
                 "                    [--mac TEXT] [--delay-ms N] [--lifetime-ms N]\n"
                 "Answers the search on loopback until SIGINT or SIGTERM, or for lifetime-ms.\n"
                 "Port 0 takes a free port; the port is printed on the first line.\n");
}

template <size_t N>
void Put(char (&field)[N], std::string_view text) {
    size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

int main(int argc, char** argv) {
    DeviceRecord identity{};
    Put(identity.name, "Recorder");
    Put(identity.model, "SIM-4");
    Put(identity.firmware, "1.0.0");
    Put(identity.share, "admin");
    int port = 6688;
    int delayMs = 0;
    int lifetimeMs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            Usage();
            return 0;
        }
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        std::string_view value = argv[++i];
        int number = tv::IniFile::ParseInt(value);
        if (option == "--port") {
            port = number;
        } else if (option == "--name") {
            Put(identity.name, value);
        } else if (option == "--ip") {
            Put(identity.ip, value);
        } else if (option == "--id") {
            Put(identity.deviceId, value);
        } else if (option == "--model") {
            Put(identity.model, value);
        } else if (option == "--firmware") {
            Put(identity.firmware, value);
        } else if (option == "--share") {
            Put(identity.share, value);
        } else if (option == "--mac") {
            Put(identity.mac, value);
        } else if (option == "--delay-ms") {
            delayMs = number;
        } else if (option == "--lifetime-ms") {
            lifetimeMs = number;
        } else {
            Usage();
            return 2;
        }
    }
    if (port < 0 || port > 65535 || delayMs < 0 || lifetimeMs < 0) {
        Usage();
        return 2;
    }

    // Signals are taken by sigtimedwait below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    tv::CRecorderSim sim(identity, static_cast<uint32_t>(delayMs));
    if (!sim.Open(static_cast<uint16_t>(port)) || !sim.Run()) {
        std::fprintf(stderr, "recorder-sim: %s\n", sim.Error().c_str());
        return 1;
    }
    std::printf("recorder-sim \"%s\" %s listening on 127.255.255.255:%u\n", identity.name,
                identity.ip[0] != '\0' ? identity.ip : "127.0.0.1", sim.Port());
    std::fflush(stdout);

    timespec slice{1, 0};
    long long leftMs = lifetimeMs;
    for (;;) {
        if (lifetimeMs > 0) {
            if (leftMs <= 0) {
                break;
            }
            long long step = leftMs < 1000 ? leftMs : 1000;
            slice = {static_cast<time_t>(step / 1000), static_cast<long>(step % 1000) * 1000000};
            leftMs -= step;
        }
        if (sigtimedwait(&signals, nullptr, &slice) > 0) {
            break;
        }
    }
    sim.Stop(2000);
    std::printf("recorder-sim \"%s\" answered %d probes\n", identity.name, sim.ProbesAnswered());
    return 0;
}
