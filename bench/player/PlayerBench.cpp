// Responsiveness of the player with a nine-channel 704x576 period: the worst stall of the GUI
// event loop while the period opens and plays, the time from the open to the first picture in
// every window, and the CPU time of that playback against `tarnctl play` of the same files.
// Run by hand under an X server: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/player_bench
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kinema/BenchPeriod.h"
#include "player/app/ProgramFolders.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CDlgPaneView.h"
#include "player/window/CPlayerApp.h"
#include "player/window/CPlayerDlg.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kChannels = 9;
constexpr int kSeconds = 20;
constexpr int kPlaySeconds = 8;

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// True when the window shows a picture: not one colour throughout.
bool ShowsPicture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width < 8 ||
        attributes.height < 8 || attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < attributes.height && !varied; y += 4) {
        for (int x = 0; x < attributes.width; x += 4) {
            if (XGetPixel(image, x, y) != first) {
                varied = true;
                break;
            }
        }
    }
    XDestroyImage(image);
    return varied;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString root = QDir::tempPath() + QStringLiteral("/tarnview-player-bench");
    QDir(root).removeRecursively();
    for (const char* sub : {"config", "data", "run"}) {
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    }
    setenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (getenv("SDL_AUDIODRIVER") == nullptr) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const auto files = bench::BenchPeriod::Write(kChannels, kSeconds, 704, 576);
    QApplication application(argc, argv);

    const QString dist = QStringLiteral(TARNVIEW_DIST_DIR "/");
    tv::ProgramFolders folders(dist + QStringLiteral("tarnview"), dist,
                               root + QStringLiteral("/config/"), root + QStringLiteral("/data/"),
                               root + QStringLiteral("/run"));
    tv::CPlayerApp app(folders);
    app.Start({dist + QStringLiteral("tarnview")});
    tv::CDlgPanePreview* preview = app.MainWindow()->Preview();
    QList<tv::PeriodFile> period;
    std::vector<Window> windows;
    for (int ch = 0; ch < kChannels; ++ch) {
        period.push_back(
            tv::PeriodFile{QString::fromStdString(files[static_cast<size_t>(ch)]), ch, 0});
        windows.push_back(static_cast<Window>(preview->View(ch)->PictureId()));
    }

    // The event loop's worst gap: a 1 ms timer that notes how long each turn took.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });

    // The first picture of every window, watched from a thread of its own with its own display.
    std::atomic<qint64> firstPicture{-1};
    std::atomic<bool> watching{true};
    std::thread watcher;

    double cpuBefore = 0;
    double cpuPlayer = 0;
    QElapsedTimer played;
    QTimer::singleShot(1000, [&] {
        clock.start();
        last = 0;
        beat.start(1);
        watcher = std::thread([&] {
            Display* display = XOpenDisplay(nullptr);
            while (watching && display != nullptr) {
                bool all = true;
                for (Window w : windows) {
                    all = all && ShowsPicture(display, w);
                }
                if (all) {
                    firstPicture = clock.nsecsElapsed();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (display != nullptr) {
                XCloseDisplay(display);
            }
        });
        cpuBefore = CpuSeconds(RUSAGE_SELF);
        played.start();
        preview->openPeriod(period, false);
        QTimer::singleShot(kPlaySeconds * 1000, [&] {
            cpuPlayer = CpuSeconds(RUSAGE_SELF) - cpuBefore;
            beat.stop();
            app.MainWindow()->close();
        });
    });
    app.Run();
    watching = false;
    if (watcher.joinable()) {
        watcher.join();
    }
    const double wall = static_cast<double>(played.elapsed()) / 1000.0;
    app.Finish();

    // The same files through the command-line player, in windows, for as long.
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    QProcess tarnctl;
    tarnctl.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("play"), QStringLiteral("--seconds"),
                          QString::number(kPlaySeconds)};
    for (const auto& f : files) {
        arguments.push_back(QString::fromStdString(f));
    }
    tarnctl.start(dist + QStringLiteral("tarnctl"), arguments);
    tarnctl.waitForFinished(120000);
    const double cpuTarnctl = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;

    std::printf("nine channels 704x576, %d s of playback\n", kPlaySeconds);
    std::printf("worst event-loop stall:     %7.1f ms (target 50)\n",
                static_cast<double>(worst) / 1e6);
    std::printf("open to pictures in all 9:  %7.1f ms (target 300)\n",
                firstPicture < 0 ? -1.0 : static_cast<double>(firstPicture) / 1e6 - 0.0);
    std::printf("CPU player:                 %7.2f s over %.1f s\n", cpuPlayer, wall);
    std::printf("CPU tarnctl play:           %7.2f s (exit %d)\n", cpuTarnctl, tarnctl.exitCode());
    if (cpuTarnctl > 0) {
        std::printf("ratio player / tarnctl:     %7.2f (target 1.2)\n", cpuPlayer / cpuTarnctl);
    }
    return 0;
}
