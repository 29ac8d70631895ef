// Decode throughput of one channel through the playback library's channel player (read through
// the plug-in, queue, decode, keep the picture; no display) against FFmpeg's own command-line
// decoder on the same H.264 stream, single-threaded, in the same run. Target: at least 0.9.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchPeriod.h"
#include "playback/group/CPlayer.h"
#include "playback/group/ChannelHost.h"
#include "playback/pluginhost/CAVFile.h"
#include "playback/pluginhost/CAVFileMgr.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each side is measured this many times and only the best rate is kept, so one slow run does not
// decide the result.
constexpr int kRuns = 3;
// The pass mark for ours / theirs: main exits 0 at or above it and 1 below it.
constexpr double kTarget = 0.9;

// A group that lets every picture through at once.
class FreeRunningHost : public tv::ChannelHost {
  public:
    uint64_t Clock() const override { return UINT64_MAX / 2; }
    tv::FrameMode GetFrameMode() const override { return tv::FrameMode::kForward; }
    bool KeyFramesOnly(int) const override { return false; }
    void DeliverInfoFrame(int, const uint8_t*, int, uint64_t) override {}
    void PictureSizeChanged(int) override {}
};

FileRecord RecordOf(const std::string& path) {
    FileRecord record{};
    // Copies at most AVFILE_KIND_BYTE - 1 characters into the value-initialised record, so the
    // path always ends in a zero byte; a longer path is cut short.
    path.copy(record.path, AVFILE_KIND_BYTE - 1);
    return record;
}

// The video frames of the recording as one Annex B stream for FFmpeg; returns the frame count.
int WriteStream(const tv::CAVFileMgr& manager, const std::string& path, const std::string& out) {
    FileRecord record = RecordOf(path);
    int32_t result = 1;
    // Only the returned handle is checked; result may be overwritten by the call but is never
    // read.
    auto file = manager.OpenFile(nullptr, &record, 0, nullptr, 0, 0, &result);
    if (!file) {
        return 0;
    }
    std::ofstream stream(out, std::ios::binary);
    int frames = 0;
    FrameDescriptor first{};
    FrameDescriptor second{};
    // This type is set before every Read and set again after each frame below, because both
    // descriptors are cleared between reads.
    second.type = 0xff000033;
    // Reads until Read returns non-zero. Only frames of type 0 or 1 that carry data are written,
    // back to back, so the count matches what FFmpeg is given.
    while (file->Read(&first, &second) == 0) {
        if ((first.type == 0 || first.type == 1) && first.length > 0) {
            stream.write(reinterpret_cast<const char*>(first.data), first.length);
            ++frames;
        }
        first = FrameDescriptor{};
        second = FrameDescriptor{};
        second.type = 0xff000033;
    }
    return frames;
}

// Pictures per second of the channel player over the whole file.
double OurFps(const tv::CAVFileMgr& manager, const std::string& path, int* pictures) {
    FreeRunningHost host;
    tv::CPlayer player(&host, 0);
    FileRecord record = RecordOf(path);
    if (player.Open(manager, nullptr, 0, &record, 0, nullptr, 0, 0) != 0) {
        return 0;
    }
    *pictures = 0;
    const auto start = Clock::now();
    while (true) {
        // Keeps up to ten frames queued before each decode step, reading one frame per call until
        // the file ends; the outer loop stops once the file has ended and the queue is empty.
        while (!player.Ended() && player.VideoQueue().Count() < 10) {
            player.ReadFrames(1, false, false);
        }
        if (player.VideoQueue().Count() == 0) {
            break;
        }
        *pictures += player.DecodeStep();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Plug-in reads and queueing fall inside the timed span too; for example, 360 pictures in 0.5
    // s give 720.
    return *pictures / seconds;
}

// Process start-up is timed along with decoding. A non-zero exit yields 0, which makes the ratio 0
// and the benchmark fail.
double FfmpegFps(const std::string& stream, int frames) {
    const std::string command =
        "ffmpeg -v error -threads 1 -f h264 -i '" + stream + "' -f null - 2>/dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        return 0;
    }
    return frames / std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    tv::CAVFileMgr manager;
    manager.LoadAll(TARNVIEW_FOLDER);
    // One channel of 120 seconds at 704x576, matching the size named in the printed header.
    const auto files = bench::BenchPeriod::Write(1, 120, 704, 576);
    const std::string stream = files.front().string() + ".h264";
    // Written once and reused by every FFmpeg run; this frame count is FFmpeg's divisor, while
    // ours divides by the pictures it decoded.
    const int frames = WriteStream(manager, files.front().string(), stream);
    if (frames == 0) {
        std::fprintf(stderr, "cannot read %s\n", files.front().c_str());
        return 2;
    }
    double ours = 0;
    double theirs = 0;
    int pictures = 0;
    for (int run = 0; run < kRuns; ++run) {
        // pictures keeps the count from the last run, not from the best one.
        ours = std::max(ours, OurFps(manager, files.front().string(), &pictures));
        theirs = std::max(theirs, FfmpegFps(stream, frames));
    }
    // A failed FFmpeg run leaves theirs at 0, and the ratio is then 0 rather than a division by
    // zero.
    const double ratio = theirs > 0 ? ours / theirs : 0;
    std::printf("704x576 H.264, %d frames (%d pictures decoded), best of %d runs\n", frames,
                pictures, kRuns);
    std::printf("  channel player: %7.1f frames/s\n", ours);
    std::printf("  ffmpeg -threads 1: %5.1f frames/s\n", theirs);
    std::printf("  ratio %.2f (target %.2f): %s\n", ratio, kTarget,
                ratio >= kTarget ? "PASS" : "FAIL");
    return ratio >= kTarget ? 0 : 1;
}
