// Real-time playback of a group through the library, watched through each picture's display
// callback: nine channels of 704x576 at 25 frames a second at normal speed (starting 0-4 s
// apart), and four channels at 4x by key frames. Reports how late and how early pictures were
// against the group clock at the moment of drawing (in wall time), counted from the start (each
// channel's first picture, shown before the clock runs, aside), and the CPU used. Run under an X
// server that does not reset between the two cases: xvfb-run -a -s "-screen 0 1280x720x24 -noreset"
// kinema_group_bench [seconds [camera|pattern]].
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "BenchPeriod.h"
#include "KinemaSession.h"
#include "PlaySession.h"
#include "WindowedPeriod.h"

namespace {

using tarnctl::PlayEvent;

constexpr int64_t kLateMicros = 40000;  // one frame period at 25 frames a second
constexpr int64_t kTickMicros = 10000;  // one tick of the group clock

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Result {
    size_t pictures = 0;
    // Lateness against the clock in ms (negative: early).
    double worstLateMs = 0;
    double p99LateMs = 0;
    double medianMs = 0;
    double p99EarlyMs = 0;
    double worstEarlyMs = 0;
    size_t lateOver40 = 0;
    size_t earlyOver40 = 0;
    size_t outsideTick = 0;
    double cpuCores = 0;
};

double Ms(int64_t micros) {
    return static_cast<double>(micros) / 1000.0;
}

// Lateness in wall time: at speed x the clock moves x ms in one ms, so a tick (10 ms of wall
// time) is 10 x ms of clock.
Result Measure(const std::vector<PlayEvent>& events, int speed) {
    std::vector<int64_t> lateness;
    std::map<int, bool> firstSeen;
    for (const PlayEvent& event : events) {
        if (event.kind != PlayEvent::Kind::kPicture) {
            continue;
        }
        // A channel's first picture is shown as soon as it is decoded, before the clock runs.
        if (!firstSeen[event.channel]) {
            firstSeen[event.channel] = true;
            continue;
        }
        lateness.push_back((static_cast<int64_t>(event.clock) - static_cast<int64_t>(event.time)) /
                           speed);
    }
    Result result;
    result.pictures = lateness.size();
    if (lateness.empty()) {
        return result;
    }
    std::sort(lateness.begin(), lateness.end());
    const size_t n = lateness.size();
    result.worstLateMs = Ms(lateness.back());
    result.p99LateMs = Ms(lateness[std::min(n - 1, n * 99 / 100)]);
    result.medianMs = Ms(lateness[n / 2]);
    result.p99EarlyMs = -Ms(lateness[n / 100]);
    result.worstEarlyMs = -Ms(lateness.front());
    for (const int64_t late : lateness) {
        result.lateOver40 += late > kLateMicros ? 1 : 0;
        result.earlyOver40 += late < -kLateMicros ? 1 : 0;
        result.outsideTick += late > kTickMicros || late < -kTickMicros ? 1 : 0;
    }
    return result;
}

Result Play(int channels, int rate, int speed, int seconds, bench::BenchContent content,
            bool staggered) {
    // Long enough that no channel ends while the clock runs at speed.
    const auto files =
        bench::BenchPeriod::Write(channels, seconds * speed + 10, 704, 576, content, staggered);
    tarnctl::PlaySession session;
    if (!bench::WindowedPeriod::Open(files, session)) {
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

    Result result = Measure(session.Events(), speed);
    result.cpuCores = (CpuSeconds() - cpuBefore) / wall;
    return result;
}

void Report(const char* title, const Result& r, size_t expected) {
    std::printf("%s (wall time)\n", title);
    std::printf("  pictures counted %zu (expected about %zu)\n", r.pictures, expected);
    std::printf("  late:  worst %.1f ms, 99th percentile %.1f ms, median %.1f ms\n", r.worstLateMs,
                r.p99LateMs, r.medianMs);
    std::printf("  early: worst %.1f ms, 99th percentile %.1f ms\n", r.worstEarlyMs, r.p99EarlyMs);
    std::printf("  more than 40 ms late %zu, more than 40 ms early %zu, beyond one tick %zu\n",
                r.lateOver40, r.earlyOver40, r.outsideTick);
    std::printf("  CPU %.2f cores (%u here)\n", r.cpuCores, std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 30;
    const bench::BenchContent content =
        bench::BenchPeriod::ContentNamed(argc > 2 ? argv[2] : nullptr);
    std::printf("content: %s\n", bench::BenchPeriod::Name(content));
    const tarnctl::KinemaSession library;
    const Result nine = Play(9, 0, 1, seconds, content, true);
    Report("9 channels 704x576 25 fps at 1x, starting 0-4 s apart", nine,
           static_cast<size_t>(9 * 25) * static_cast<size_t>(seconds));
    const Result four = Play(4, 3, 4, seconds, content, false);
    Report("4 channels 704x576 at 4x by key frames", four,
           static_cast<size_t>(4 * 4) * static_cast<size_t>(seconds));
    return nine.lateOver40 == 0 && four.lateOver40 == 0 ? 0 : 1;
}
