// Throughput of frame reading through the plug-in against a plain sequential read of the same
// file, and the time to search a card of 10 000 recordings.
//
// Targets: the plug-in reads at least 0.8 of the plain read's throughput; the search of the
// whole card takes under 5 s with the card in the page cache.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCards.h"
#include "avfile.h"
#include "common/FilePtr.h"

namespace {

using bench::BenchCards;
using Clock = std::chrono::steady_clock;

// Reads the whole file front to back in blocks of `block` bytes; returns the bytes read.
uint64_t PlainRead(const std::filesystem::path& path, size_t block = 1 << 16) {
    tv::FilePtr file(std::fopen(path.c_str(), "rb"));
    std::vector<char> buffer(block);
    uint64_t total = 0;
    size_t n = 0;
    while (file && (n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        total += n;
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

struct PluginCounts {
    uint64_t frames = 0;
    uint64_t payloadBytes = 0;
};

// Opens the recording and reads every frame the player would: video, information and the
// audio of the selected channel.
PluginCounts PluginRead(const std::filesystem::path& path) {
    PluginCounts counts;
    FileRecord record{};
    std::strncpy(record.path, path.c_str(), sizeof record.path - 1);
    AVFILE_HANDLE handle = nullptr;
    if (AVFILE_FEOpenFile(&record, 0, nullptr, 0, 0, &handle) != 0) {
        return counts;
    }
    for (;;) {
        FrameDescriptor result{};
        FrameDescriptor request{};
        request.type = AVFILE_REQUEST_AUDIO;
        if (AVFILE_FEReadFrame(handle, &result, &request) != 0) {
            break;
        }
        ++counts.frames;
        counts.payloadBytes += result.length;
        benchmark::DoNotOptimize(result.data);
    }
    AVFILE_FECloseFile(handle);
    return counts;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU time of this thread: on a machine shared with other work the fairer measure of a read
// from the page cache.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_HourRecordingReadAllFrames(benchmark::State& state) {
    const auto path = BenchCards::HourRecording();
    const double size = static_cast<double>(std::filesystem::file_size(path));
    PlainRead(path);  // into the page cache
    double plainWall = 0, pluginWall = 0, plainCpu = 0, pluginCpu = 0, smallCpu = 0;
    PluginCounts counts;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        // Alternate the reads so that all of them see the same machine.
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuSeconds();
        benchmark::DoNotOptimize(PlainRead(path));
        const auto t1 = Clock::now();
        const double c1 = ThreadCpuSeconds();
        counts = PluginRead(path);
        const auto t2 = Clock::now();
        const double c2 = ThreadCpuSeconds();
        // The plug-in reads 2048 bytes at a time; the same plain read in 2048-byte blocks.
        benchmark::DoNotOptimize(PlainRead(path, 2048));
        const double c3 = ThreadCpuSeconds();
        plainWall += Seconds(t1 - t0);
        pluginWall += Seconds(t2 - t1);
        plainCpu += c1 - c0;
        pluginCpu += c2 - c1;
        smallCpu += c3 - c2;
    }
    const double mib = size * static_cast<double>(state.iterations()) / (1 << 20);
    state.counters["file_MiB"] = size / (1 << 20);
    state.counters["frames"] = static_cast<double>(counts.frames);
    state.counters["plain_MiBps"] = mib / plainWall;
    state.counters["plugin_MiBps"] = mib / pluginWall;
    state.counters["ratio_wall"] = plainWall / pluginWall;
    state.counters["plain_cpu_MiBps"] = mib / plainCpu;
    state.counters["plain2k_cpu_MiBps"] = mib / smallCpu;
    state.counters["plugin_cpu_MiBps"] = mib / pluginCpu;
    state.counters["ratio_cpu"] = plainCpu / pluginCpu;
    state.counters["plugin_fps"] =
        static_cast<double>(counts.frames) * static_cast<double>(state.iterations()) / pluginCpu;
}
BENCHMARK(BM_HourRecordingReadAllFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchCardOf10000Recordings(benchmark::State& state) {
    const std::string root = BenchCards::SearchCard().string() + "/";
    struct Context {
        std::vector<std::string> days;
        uint64_t recordings = 0;
    };
    auto search = [&root]() {
        Context context;
        AVFILE_SearchDay(root.c_str(), &context, [](DayRecord* record, void* user) {
            static_cast<Context*>(user)->days.emplace_back(record->path);
        });
        for (const std::string& day : context.days) {
            AVFILE_SearchFile(day.c_str(), &context, [](SearchResult*, void* user) {
                ++static_cast<Context*>(user)->recordings;
            });
        }
        return context;
    };
    search();  // warm: the card in the page cache
    Context last;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        last = search();
    }
    state.counters["days"] = static_cast<double>(last.days.size());
    state.counters["recordings"] = static_cast<double>(last.recordings);
}
BENCHMARK(BM_SearchCardOf10000Recordings)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    AVFILE_Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AVFILE_UnInitialize();
    return 0;
}
