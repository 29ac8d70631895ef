// Real-time playback of a group through the library, watched through each picture's display
// callback: nine channels of 704x576 at 25 frames a second at normal speed, and four channels
// at 4x by key frames. Reports how late pictures were against the group clock and the CPU
// used. Run under an X server (xvfb-run).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "BenchPeriod.h"
#include "KinemaSession.h"
#include "PlaySession.h"

namespace {

using tarnctl::PlayEvent;

constexpr int64_t kLateMicros = 40000;  // one frame period at 25 frames a second
constexpr int64_t kSettleMs = 1000;     // the start fills the queues first

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Result {
    size_t pictures = 0;
    double worstMs = 0;
    double p99Ms = 0;
    size_t late = 0;
    double cpuPercent = 0;
};

Result Play(int channels, int rate, int speed, int seconds) {
    // Long enough that no channel ends while the clock runs at speed.
    const auto files = bench::BenchPeriod::Write(channels, seconds * speed + 10, 704, 576);
    tarnctl::KinemaSession::Recording recording;
    for (size_t i = 0; i < files.size(); ++i) {
        recording.files.push_back(
            tarnctl::KinemaSession::SingleFile(files[i].string(), 0).files.front());
        recording.channels.push_back(static_cast<int32_t>(i));
    }
    tarnctl::PlaySession session;
    if (session.Open(recording, true) != 0 || !session.HasWindows()) {
        std::fprintf(stderr, "cannot open the period with windows (needs an X server)\n");
        std::exit(2);
    }
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    AVPLAY_Play(session.Group());
    AVPLAY_SetPlayRate(session.Group(), rate);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    AVPLAY_Stop(session.Group());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Result result;
    result.cpuPercent = 100.0 * (CpuSeconds() - cpuBefore) / wall;
    std::vector<int64_t> lateness;
    for (const PlayEvent& event : session.Events()) {
        if (event.kind != PlayEvent::Kind::kPicture || event.wallMs < kSettleMs) {
            continue;
        }
        lateness.push_back(static_cast<int64_t>(event.clock) - static_cast<int64_t>(event.time));
    }
    result.pictures = lateness.size();
    if (!lateness.empty()) {
        std::sort(lateness.begin(), lateness.end());
        result.worstMs = static_cast<double>(lateness.back()) / 1000.0;
        result.p99Ms = static_cast<double>(lateness[lateness.size() * 99 / 100]) / 1000.0;
        result.late = static_cast<size_t>(
            lateness.end() - std::upper_bound(lateness.begin(), lateness.end(), kLateMicros));
    }
    return result;
}

void Report(const char* title, const Result& r, size_t expected) {
    std::printf("%s\n", title);
    std::printf("  pictures shown %zu (expected about %zu)\n", r.pictures, expected);
    std::printf("  lateness against the clock: worst %.1f ms, 99th percentile %.1f ms\n", r.worstMs,
                r.p99Ms);
    std::printf("  pictures more than one frame late: %zu\n", r.late);
    std::printf("  CPU %.0f %% of one core (%u cores here)\n", r.cpuPercent,
                std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const tarnctl::KinemaSession library;
    const Result nine = Play(9, 0, 1, seconds);
    Report("9 channels 704x576 25 fps at 1x", nine,
           static_cast<size_t>(9 * 25) * static_cast<size_t>(seconds - kSettleMs / 1000));
    const Result four = Play(4, 3, 4, seconds / 2);
    Report("4 channels 704x576 at 4x by key frames", four,
           static_cast<size_t>(4 * 4) * static_cast<size_t>(seconds / 2 - kSettleMs / 1000));
    return nine.late == 0 ? 0 : 1;
}
