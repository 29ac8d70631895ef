// Frames per second that each kind of display port presents, and the cost of the software
// colour converter next to libswscale's on the same frames.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "avshow.h"
#include "display/Rgb13Converter.h"
#include "display/YuvPlanes.h"

namespace {

// Every conversion and window uses this size; the planes are 4:2:0, so U and V each hold a quarter
// of kWidth * kHeight bytes.
constexpr int kWidth = 704;
constexpr int kHeight = 576;

// A few different pictures, so that no run converts the same bytes over and over.
const std::vector<tv::YuvPlanes>& Frames() {
    // Built on first call and shared by every benchmark, so generating the frames is never timed.
    static const std::vector<tv::YuvPlanes> frames = [] {
        std::vector<tv::YuvPlanes> out(4);
        uint32_t seed = 12345;
        for (auto& f : out) {
            f.Resize(kWidth, kHeight);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                // A linear congruential step. Y is a horizontal ramp, column / 3 (0 to 234 across
                // 704 columns), plus 0 to 15 from the top four bits of the seed, so it stays below
                // 256.
                seed = seed * 1103515245U + 12345U;
                f.Y()[i] = static_cast<uint8_t>((i % kWidth) / 3 + (seed >> 28));
            }
            for (int i = 0; i < kWidth * kHeight / 4; ++i) {
                seed = seed * 1103515245U + 12345U;
                // U and V take different bits of the same seed value, each truncated to a byte.
                f.U()[i] = static_cast<uint8_t>(seed >> 24);
                f.V()[i] = static_cast<uint8_t>(seed >> 16);
            }
        }
        return out;
    }();
    return frames;
}

void Converter13Bgra(benchmark::State& state) {
    // Four bytes per pixel with rows packed at kWidth * 4 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
    size_t n = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        // n modulo the frame count cycles through the four pictures in turn.
        const tv::YuvPlanes& f = Frames()[n++ % Frames().size()];
        tv::Rgb13Converter::Instance().ToBgra32(out.data(), kWidth * 4, f.Y(), f.U(), f.V(), kWidth,
                                                kWidth / 2, kWidth, kHeight);
        // Keeps the compiler from dropping a conversion whose output nothing else reads.
        benchmark::DoNotOptimize(out.data());
    }
    // One item per converted frame, so the items-per-second figure is frames per second.
    state.SetItemsProcessed(state.iterations());
}

void Converter13Bgr24(benchmark::State& state) {
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    size_t n = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const tv::YuvPlanes& f = Frames()[n++ % Frames().size()];
        AVSHOW_yv12_to_rgb24_c(out.data(), kWidth, f.Y(), f.U(), f.V(), kWidth, kWidth / 2, kWidth,
                               kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Swscale(benchmark::State& state, AVPixelFormat format, int bytes) {
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, format,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    // Without a context the benchmark ends with an error and runs no iterations.
    if (sws == nullptr) {
        state.SkipWithError("no swscale context");
        return;
    }
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * bytes);
    size_t n = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const tv::YuvPlanes& f = Frames()[n++ % Frames().size()];
        const uint8_t* src[3] = {f.Y(), f.U(), f.V()};
        // Chroma rows are half as wide as luma rows in 4:2:0.
        const int srcStride[3] = {kWidth, kWidth / 2, kWidth / 2};
        uint8_t* dst[1] = {out.data()};
        const int dstStride[1] = {kWidth * bytes};
        sws_scale(sws, src, srcStride, 0, kHeight, dst, dstStride);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(sws);
    state.SetItemsProcessed(state.iterations());
}

// BENCHMARK registers functions that take only the state, so each output format gets its own
// wrapper.
void SwscaleBgra(benchmark::State& state) {
    Swscale(state, AV_PIX_FMT_BGRA, 4);
}
void SwscaleBgr24(benchmark::State& state) {
    Swscale(state, AV_PIX_FMT_BGR24, 3);
}

// One connection for the whole run: an X server whose last client leaves resets itself and
// refuses connections for a moment.
Display* SharedDisplay() {
    static Display* display = [] {
        // Up to 40 tries 50 ms apart, about two seconds, before giving up with null; the
        // connection stays open so it outlives every benchmark.
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (Display* d = XOpenDisplay(nullptr)) {
                return d;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return static_cast<Display*>(nullptr);
    }();
    return display;
}

// Presents frames through a port of the given kind (0 OpenGL ES, 1 software image, 2 plain
// images) into a window of the picture's size.
void PortPresent(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    Display* dpy = SharedDisplay();
    if (dpy == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    Window window =
        XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, kWidth, kHeight, 0, 0, 0);
    XSelectInput(dpy, window, StructureNotifyMask);
    XMapWindow(dpy, window);
    XEvent event;
    // Waits for MapNotify, which StructureNotifyMask lets through, so the window is on screen
    // before the port is tied to it.
    do {
        XNextEvent(dpy, &event);
    } while (event.type != MapNotify);

    // Kind 0 uses mode 0 and the others mode 1; kind 2 differs from kind 1 only in the last
    // argument to InitDraw.
    AVSHOW_SetDdrawMode(kind == 0 ? 0 : 1);
    AVSHOW_Initialize();
    AVSHOW_HANDLE port = nullptr;
    AVSHOW_DWOpenDraw(&port);
    AVSHOW_DWSetHwnd(port, window);
    AVSHOW_DWInitDraw(port, kWidth, kHeight, kind == 2 ? 1 : 0);
    AVSHOW_DWSetOSDText(port, 5, "WaterMark: Valid", 20, 10, 0, 0xFFFFFF);
    if (kind == 0 && AVSHOW_IsSupport() == 0) {
        state.SkipWithError("OpenGL ES unusable here");
    }
    size_t n = 0;
    int failures = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const tv::YuvPlanes& f = Frames()[n++ % Frames().size()];
        // Each non-zero return counts as a failure; any failure marks the run as skipped once the
        // loop ends.
        failures +=
            AVSHOW_DWDrawYUV420(port, f.Y(), kWidth, f.U(), f.V(), kWidth / 2, 0, 0, 0) != 0;
    }
    if (failures != 0) {
        state.SkipWithError("draws failed");
    }
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides the iteration count by elapsed time, which with UseRealTime is wall time,
    // giving presented frames per second.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    AVSHOW_DWCloseDraw(port);
    // Mode returns to 0 after each run, so the next kind starts from the same setting.
    AVSHOW_SetDdrawMode(0);
    XDestroyWindow(dpy, window);
    XSync(dpy, False);
}

}  // namespace

BENCHMARK(Converter13Bgra)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwscaleBgra)->Unit(benchmark::kMicrosecond);
BENCHMARK(Converter13Bgr24)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwscaleBgr24)->Unit(benchmark::kMicrosecond);
// One instance per port kind, timed on the wall clock because presenting waits on the X server as
// well as this thread.
BENCHMARK(PortPresent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
