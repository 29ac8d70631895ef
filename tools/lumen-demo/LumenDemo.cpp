// Opens a window with two video areas and plays a moving YUV test pattern into them: the left
// through an OpenGL ES port (zoom, mosaic, overlay text), the right through a software port
// (overlay text, mirror). Each area is drawn from its own thread.
//
// lumen-demo [seconds]   (default: until the window is closed)
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "avshow.h"
#include "cli/ExitCode.h"
#include "cli/Program.h"

namespace {

// The picture size; both ports and both windows use it.
constexpr int kWidth = 352;
constexpr int kHeight = 288;

// One planar YUV 4:2:0 frame: a full-size luma plane and two chroma planes of 176 by 144 each.
struct Picture {
    std::vector<uint8_t> y = std::vector<uint8_t>(size_t{kWidth} * kHeight);
    std::vector<uint8_t> u = std::vector<uint8_t>(size_t{kWidth} * kHeight / 4);
    std::vector<uint8_t> v = std::vector<uint8_t>(size_t{kWidth} * kHeight / 4);
};

// Colour bars with a bright box moving across them.
void Pattern(Picture& p, int frame) {
    // Each row holds one bar's Y, U and V; luma uses column 0, and the chroma planes use columns 1
    // and 2.
    static const uint8_t bars[8][3] = {{235, 128, 128}, {210, 16, 146},  {170, 166, 16},
                                       {145, 54, 34},   {106, 202, 222}, {81, 90, 240},
                                       {41, 240, 110},  {16, 128, 128}};
    // The 48-pixel box moves 3 pixels a frame and wraps before the right edge: frame 110 gives 330
    // % 304 = 26.
    const int boxX = (frame * 3) % (kWidth - 48);
    // The box jumps between y 80 and y 160 every 20 frames, both inside the 288 rows.
    const int boxY = kHeight / 2 - 24 + static_cast<int>(40 * ((frame / 20) % 2 ? 1 : -1));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool box = x >= boxX && x < boxX + 48 && y >= boxY && y < boxY + 48;
            p.y[y * kWidth + x] =
                box ? static_cast<uint8_t>(16 + (x + y + frame) % 220) : bars[x * 8 / kWidth][0];
        }
    }
    for (int y = 0; y < kHeight / 2; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            // There are half as many chroma columns, so x * 16 / kWidth picks the same bar as luma
            // column 2x.
            p.u[y * kWidth / 2 + x] = bars[x * 16 / kWidth][1];
            p.v[y * kWidth / 2 + x] = bars[x * 16 / kWidth][2];
        }
    }
}

void Play(Window window, int kind, std::atomic<bool>& running) {
    // kind is set as the draw mode before opening, and the mode goes back to 0 once the port is
    // open.
    AVSHOW_SetDdrawMode(kind);
    AVSHOW_HANDLE port = nullptr;
    // On failure only this thread ends; the other port keeps playing.
    if (AVSHOW_DWOpenDraw(&port) != 0) {
        return;
    }
    AVSHOW_SetDdrawMode(0);
    AVSHOW_DWSetHwnd(port, window);
    AVSHOW_DWInitDraw(port, kWidth, kHeight, 0);
    AVSHOW_DWSetOSDText(port, 0, kind == 0 ? "OpenGL ES port" : "software port", 10, 8, 0,
                        0x00FFFF);
    if (kind == 0) {
        AVSHOW_DWSetMosaics(port, 600, 600, 950, 950);
        AVSHOW_DWUpdateMosaics(port, 1);
    }
    Picture picture;
    for (int frame = 0; running; ++frame) {
        Pattern(picture, frame);
        const std::string line = "frame " + std::to_string(frame) + "\nsecond line";
        AVSHOW_DWSetOSDText(port, 1, line.c_str(), 10, 40, 1, 0xFFFFFF);
        if (kind == 0) {
            // Zoom in on the centre and out again every few seconds.
            AVSHOW_DWSetZoom(port, 500, 500, (frame / 75) % 2 ? 2 : 1);
        } else {
            // Mirroring flips every 75 frames, about every 3 s at the 40 ms pace.
            AVSHOW_DWSetMirrorMode(port, (frame / 75) % 2);
        }
        // Chroma strides are half the luma stride; frame is passed along with the planes.
        const int result = AVSHOW_DWDrawYUV420(port, picture.y.data(), kWidth, picture.u.data(),
                                               picture.v.data(), kWidth / 2, 0, frame, 0);
        // A failed draw resets the port by freeing and initializing it again, and playing
        // continues.
        if (result != 0) {
            (void)std::fprintf(stderr, "draw on kind %d port: %d\n", kind, result);
            AVSHOW_DWFreeDraw(port);
            AVSHOW_DWInitDraw(port, kWidth, kHeight, 0);
        }
        // The pace caps each port at about 25 frames a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    AVSHOW_DWCloseDraw(port);
}

}  // namespace

constexpr const char* kHelp =
    "Usage: lumen-demo [SECONDS]\n"
    "Shows both kinds of display port side by side in one X window: OpenGL ES on the left,\n"
    "software on the right. Runs until the window is closed, or for SECONDS (1-86400).\n\n"
    "Options:\n"
    "  -h, --help      this text\n"
    "      --version   the version of lumen-demo\n\n"
    "Exit codes: 0 done, 1 no X display, 3 wrong command line.\n";

int main(int argc, char** argv) {
    const cli::Program program("lumen-demo", kHelp);
    std::optional<cli::Arguments> args;
    if (const auto code = program.Start(argc, argv, {}, {}, args)) {
        return *code;
    }
    if (args->Positional().size() > 1) {
        return program.UsageError("takes one SECONDS at most");
    }
    std::string error;
    // No SECONDS gives 0, which means run until the window is closed; a given value must be
    // 1..86400, so 0 is refused.
    const auto seconds =
        args->Positional().empty()
            ? 0
            : static_cast<int>(cli::Arguments::WholeNumber("SECONDS", args->Positional().front(), 1,
                                                           86400, error)
                                   .value_or(0));
    if (!error.empty()) {
        return program.UsageError(error);
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        return program.Fail("no X display", cli::kExitUnreadable);
    }
    AVSHOW_Initialize();
    std::printf("OpenGL ES usable: %s\n", AVSHOW_IsSupport() ? "yes" : "no");
    // Room for two 352-pixel areas with 4-pixel margins: 716 by 296, with children at x 4 and x
    // 360.
    const Window top = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 2 * kWidth + 12,
                                           kHeight + 8, 0, 0, 0x202020);
    const Window left = XCreateSimpleWindow(dpy, top, 4, 4, kWidth, kHeight, 0, 0, 0);
    const Window right = XCreateSimpleWindow(dpy, top, kWidth + 8, 4, kWidth, kHeight, 0, 0, 0);
    XStoreName(dpy, top, "lumen-demo");
    // With WM_DELETE_WINDOW registered, the close button arrives as a ClientMessage handled in the
    // loop below.
    Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, top, &close, 1);
    XSelectInput(dpy, top, StructureNotifyMask);
    XMapSubwindows(dpy, top);
    XMapWindow(dpy, top);
    // Waits until the server has handled the window requests, before the threads start drawing
    // into them.
    XSync(dpy, False);

    // Cleared by the main loop; both Play threads poll it each frame.
    std::atomic<bool> running{true};
    std::thread gl(Play, left, 0, std::ref(running));
    std::thread software(Play, right, 1, std::ref(running));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (running) {
        // Drains every queued event each round, so a close is seen within about 20 ms.
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == close) {
                running = false;
            }
        }
        // seconds 0 turns off the time limit.
        if (seconds > 0 && std::chrono::steady_clock::now() >= end) {
            running = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Ports stop before their windows go.
    gl.join();
    software.join();
    // Destroying the top window also destroys its two children.
    XDestroyWindow(dpy, top);
    XCloseDisplay(dpy);
    return cli::kExitOk;
}
