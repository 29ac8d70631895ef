// Conversion speed against references measured in the same run:
//   copy mode: MiB/s of converting one recording, against `cp` of the same file
//              (target: at least 0.7 of cp's throughput);
//   mosaic:    frames a second of a 4-channel 352 x 288 mosaic re-encoded to MPEG-4, against
//              ffmpeg stacking the same four H.264 streams (hstack/vstack) into libxvid
//              (target: at least equal).
// The recordings show camera-like content (what recorders write); `convert_bench pattern` uses
// mkcard's test pattern instead. A timing harness, not a test: it prints the figures and the
// ratios.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "avplay.h"
#include "mkcard/CardLayout.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
// A copy takes tens of milliseconds: more runs steady the median.
constexpr int kCopyRuns = 9;

fs::path DataFolder() {
    if (const char* folder = std::getenv("TARNVIEW_BENCH_DATA")) {
        return fs::path(folder) / "convert";
    }
    return fs::path(TARNVIEW_BENCH_DATA_DEFAULT) / "convert";
}

std::string ContentSuffix(mkcard::VideoContent content) {
    return content == mkcard::VideoContent::Camera ? "-camera" : "";
}

// Writes a recording once and keeps it for later runs.
fs::path Recording(const fs::path& folder, mkcard::VideoContent content, int channel, int width,
                   int height, int seconds, int crf = 26) {
    mkcard::RecordingPlan plan;
    plan.content = content;
    plan.startTime = mkcard::CardLayout::BaseTime();
    plan.seconds = seconds;
    plan.width = width;
    plan.height = height;
    plan.channel = channel;
    plan.uniqueSeconds = 10;
    plan.crf = crf;
    plan.info = mkcard::InfoMode::GpsAccel;
    plan.path = folder / mkcard::RecordingName::FormA(channel, plan.startTime, 0, plan.fps);
    if (!fs::exists(plan.path)) {
        fs::create_directories(folder);
        std::fprintf(stderr, "writing %s (once)\n", plan.path.c_str());
        mkcard::RecordingWriter::Write(plan);
    }
    return plan.path;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Processor time (user and system) of this process or of its finished children.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and processor time of one measured run.
struct Timing {
    double wall = -1;
    double cpu = -1;
};

Timing TimeCommand(const std::string& command) {
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return {};
    }
    return {Seconds(Clock::now() - start), CpuSeconds(RUSAGE_CHILDREN) - cpu};
}

struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    static void Callback(int32_t state, int32_t /*ms*/, void* user) {
        // A failed conversion ends the job as well.
        if (state == AVPLAY_CONVERT_RUNNING) {
            return;
        }
        auto* self = static_cast<Done*>(user);
        std::lock_guard lock(self->mutex);
        self->finished = true;
        self->cv.notify_all();
    }
};

// Converts the files whole; the time from open to close, -1 on failure.
Timing TimeConversion(const std::vector<fs::path>& files, bool mosaic, int lengthMs,
                      const fs::path& out) {
    const double cpu = CpuSeconds(RUSAGE_SELF);
    const auto start = Clock::now();
    std::vector<FileRecord> records(files.size());
    std::vector<int32_t> channels(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::strncpy(records[i].path, files[i].c_str(), sizeof records[i].path - 1);
        channels[i] = static_cast<int32_t>(i);
    }
    AVPLAY_CONVERT job = nullptr;
    if (AVPLAY_OpenConvert("libavfile_brio.so", records.data(), channels.data(),
                           static_cast<int32_t>(files.size()), mosaic ? 1 : 0, 0, nullptr, 0,
                           nullptr, nullptr, &job) != 0) {
        return {};
    }
    Done done;
    AVPLAY_SetConvertCallBack(job, &done, &Done::Callback);
    if (AVPLAY_StartConvert(job, 0, lengthMs, out.c_str(), 0) != 0) {
        AVPLAY_CloseConvert(job);
        return {};
    }
    {
        std::unique_lock lock(done.mutex);
        done.cv.wait(lock, [&] { return done.finished; });
    }
    if (AVPLAY_CloseConvert(job) != 0) {
        return {};
    }
    return {Seconds(Clock::now() - start), CpuSeconds(RUSAGE_SELF) - cpu};
}

// The run with the median wall time.
Timing Median(std::vector<Timing> values) {
    std::sort(values.begin(), values.end(),
              [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
    return values[values.size() / 2];
}

void PrintRow(const char* name, const Timing& t, double amount, const char* unit) {
    std::printf("  %-16s wall %7.3f s %8.1f %s   cpu %7.3f s %8.1f %s\n", name, t.wall,
                amount / t.wall, unit, t.cpu, amount / t.cpu, unit);
}

void PrintRatio(const Timing& reference, const Timing& ours, const char* target) {
    std::printf("  %-16s wall %7.2f               cpu %7.2f   (target %s)\n", "ratio",
                reference.wall / ours.wall, reference.cpu / ours.cpu, target);
}

void CopyMode(const fs::path& folder, mkcard::VideoContent content) {
    const int seconds = 600;
    // About 1 Mbit/s of D1 pictures, as recorders write them.
    const fs::path source = Recording(folder / ("copy-600s-crf16" + ContentSuffix(content)),
                                      content, 0, 704, 576, seconds, 16);
    const double mib = static_cast<double>(fs::file_size(source)) / (1 << 20);
    const fs::path out = folder / "copy-out.avi";
    const fs::path copied = folder / "cp-out.avi";
    std::vector<Timing> convert;
    std::vector<Timing> cp;
    // One untimed run of each first: the library's first conversion pays for loading the
    // plug-in and its first allocations, which a user pays once per session.
    for (int run = -1; run < kCopyRuns; ++run) {
        fs::remove(out);
        fs::remove(copied);
        // The last run's dirty pages are written out before, not during, the next one.
        ::sync();
        const Timing ours = TimeConversion({source}, false, seconds * 1000, out);
        ::sync();
        const Timing theirs = TimeCommand("cp '" + source.string() + "' '" + copied.string() + "'");
        if (run >= 0) {
            convert.push_back(ours);
            cp.push_back(theirs);
        }
    }
    std::printf("copy mode, one 704x576 channel of %d s (%.1f MiB, %.1f Mbit/s), median of %d:\n",
                seconds, mib, mib * 8 * 1.048576 / seconds, kCopyRuns);
    PrintRow("convert", Median(convert), mib, "MiB/s");
    PrintRow("cp", Median(cp), mib, "MiB/s");
    PrintRatio(Median(cp), Median(convert), ">= 0.70");
}

void MosaicMode(const fs::path& folder, mkcard::VideoContent content) {
    const int seconds = 20;
    const int frames = seconds * 25;
    std::vector<fs::path> sources;
    sources.reserve(4);
    for (int k = 0; k < 4; ++k) {
        sources.push_back(
            Recording(folder / ("mosaic" + ContentSuffix(content)), content, k, 352, 288, seconds));
    }
    // ffmpeg gets the same four H.264 streams, copied out of the recordings into plain AVI.
    std::vector<fs::path> plain;
    for (int k = 0; k < 4; ++k) {
        plain.push_back(folder / ("plain" + std::to_string(k) + ".avi"));
        if (!fs::exists(plain.back())) {
            TimeConversion({sources[k]}, false, seconds * 1000, plain.back());
        }
    }
    const bool libxvid =
        std::system("ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libxvid") == 0;
    const std::string encoder = libxvid ? "libxvid" : "mpeg4";
    std::string command = "ffmpeg -nostdin -v error -y";
    for (const fs::path& p : plain) {
        command += " -i '" + p.string() + "'";
    }
    command +=
        " -filter_complex '[0:v][1:v]hstack[top];[2:v][3:v]hstack[bottom];"
        "[top][bottom]vstack[v]' -map '[v]' -an -c:v " +
        encoder + " -q:v 3 '" + (folder / "ffmpeg-out.avi").string() + "'";
    const fs::path out = folder / "mosaic-out.avi";
    std::vector<Timing> ours;
    std::vector<Timing> theirs;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(TimeConversion(sources, true, seconds * 1000, out));
        theirs.push_back(TimeCommand(command));
    }
    std::printf("mosaic, four 352x288 channels of %d s (%d frames of 704x576), median of %d:\n",
                seconds, frames, kRuns);
    PrintRow("convert", Median(ours), frames, "fps");
    PrintRow(("ffmpeg " + encoder).c_str(), Median(theirs), frames, "fps");
    PrintRatio(Median(theirs), Median(ours), ">= 1.00");
}

}  // namespace

int main(int argc, char** argv) {
    const bool pattern = argc > 1 && std::strcmp(argv[1], "pattern") == 0;
    const mkcard::VideoContent content =
        pattern ? mkcard::VideoContent::TestPattern : mkcard::VideoContent::Camera;
    std::printf("content: %s\n", pattern ? "pattern" : "camera");
    AVPLAY_Initialize();
    const fs::path folder = DataFolder();
    CopyMode(folder, content);
    MosaicMode(folder, content);
    AVPLAY_UnInitialize();
    return 0;
}
