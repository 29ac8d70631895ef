// Resident memory of a playing group: nine channels of 704x576 played in real time with real
// windows, the process's resident set read after one minute and after ten. The frame queues
// keep their capacities, but what is resident should follow their deepest fill, not creep up
// as the period plays. Run under an X server (xvfb-run):
// kinema_memory_bench [minutes [camera|pattern]].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchPeriod.h"
#include "KinemaSession.h"
#include "PlaySession.h"
#include "WindowedPeriod.h"

namespace {

constexpr int kChannels = 9;
constexpr double kBudgetMiB = 10.0;

// VmRSS of this process in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const bench::BenchContent content =
        bench::BenchPeriod::ContentNamed(argc > 2 ? argv[2] : nullptr);
    const auto files = bench::BenchPeriod::Write(kChannels, minutes * 60 + 30, 704, 576, content);
    const tarnctl::KinemaSession library;
    tarnctl::PlaySession session;
    if (!bench::WindowedPeriod::Open(files, session)) {
        std::fprintf(stderr, "cannot open the period with windows (needs an X server)\n");
        return 2;
    }
    // The session keeps every picture event; what they take is counted apart.
    const double opened = ResidentMiB();
    AVPLAY_Play(session.Group());
    std::vector<double> samples;
    for (int minute = 1; minute <= minutes; ++minute) {
        std::this_thread::sleep_for(std::chrono::minutes(1));
        const double events =
            static_cast<double>(session.Events().size() * sizeof(tarnctl::PlayEvent)) /
            (1024.0 * 1024.0);
        samples.push_back(ResidentMiB() - events);
        std::printf("after %2d min: resident %.1f MiB (picture log %.1f MiB left out)\n", minute,
                    samples.back(), events);
        std::fflush(stdout);
    }
    AVPLAY_Stop(session.Group());
    const double growth = samples.back() - samples.front();
    std::printf(
        "%s content, %d channels: opened %.1f MiB, after 1 min %.1f MiB, after %d min "
        "%.1f MiB: %+.1f MiB (budget %.0f MiB): %s\n",
        bench::BenchPeriod::Name(content), kChannels, opened, samples.front(), minutes,
        samples.back(), growth, kBudgetMiB, growth <= kBudgetMiB ? "PASS" : "FAIL");
    return growth <= kBudgetMiB ? 0 : 1;
}
