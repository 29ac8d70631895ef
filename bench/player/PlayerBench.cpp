// Responsiveness of the player with a nine-channel 704x576 period: the worst stall of the GUI
// event loop while the period opens and plays, the time from the open to the first picture in
// every window, and the CPU time of that playback against `tarnctl play` of the same files.
// Run by hand under an X server: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/player_bench
// `tarnctl play` draws through software ports; with TARNVIEW_DISPLAY=x11 the player does too,
// which compares like with like. Without it the player takes its accelerated ports; on Xvfb,
// whose OpenGL runs on the processor, they present through X images unless
// TARNVIEW_DISPLAY=gl forces OpenGL drawing.
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string_view>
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

// A sample of what the window shows (every fourth pixel); empty while it is not on screen.
std::vector<unsigned long> Sample(Display* display, Window window) {
    std::vector<unsigned long> pixels;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width < 8 ||
        attributes.height < 8 || attributes.map_state != IsViewable) {
        return pixels;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    for (int y = 0; y < attributes.height; y += 4) {
        for (int x = 0; x < attributes.width; x += 4) {
            pixels.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return pixels;
}

// CPU seconds of each thread of the process by name, largest first.
QString ThreadTimes() {
    std::map<QString, double> byName;
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString line = QString::fromUtf8(stat.readAll());
        const int open = static_cast<int>(line.indexOf(QLatin1Char('(')));
        const int close = static_cast<int>(line.lastIndexOf(QLatin1Char(')')));
        if (open < 0 || close < open) {
            continue;
        }
        const QStringList fields = line.mid(close + 2).split(QLatin1Char(' '));
        if (fields.size() < 13) {
            continue;
        }
        // utime and stime are the 14th and 15th fields of the line, 12th and 13th after the name.
        byName[line.mid(open + 1, close - open - 1)] +=
            (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(ticks);
    }
    std::vector<std::pair<double, QString>> sorted;
    sorted.reserve(byName.size());
    for (const auto& [name, seconds] : byName) {
        sorted.emplace_back(seconds, name);
    }
    std::sort(sorted.rbegin(), sorted.rend());
    QString text;
    for (const auto& [seconds, name] : sorted) {
        if (seconds >= 0.05) {
            text += QStringLiteral("  %1 %2 s\n").arg(name, -16).arg(seconds, 0, 'f', 2);
        }
    }
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString root = QDir::tempPath() + QStringLiteral("/tarnview-player-bench");
    QDir(root).removeRecursively();
    for (const char* sub : {"config", "data", "run"}) {
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    }
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    // Often enough to see any stall near the target, rarely enough to cost little CPU.
    constexpr int kBeatMs = 5;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });

    // The first picture of every window, watched from a thread of its own with its own display.
    std::atomic<qint64> firstPicture{-1};
    std::atomic<bool> watching{true};
    std::atomic<double> watcherCpu{0};
    std::thread watcher;

    QString threads;
    double cpuBefore = 0;
    double openCallMs = 0;
    double cpuPlayer = 0;
    QElapsedTimer played;
    QTimer::singleShot(1000, [&] {
        clock.start();
        last = 0;
        beat.start(kBeatMs);
        watcher = std::thread([&] {
            // A window has its first picture when it shows something other than what it showed
            // when it appeared (the background image behind it).
            Display* display = XOpenDisplay(nullptr);
            std::vector<std::vector<unsigned long>> appeared(windows.size());
            std::vector<bool> pictured(windows.size(), false);
            while (watching && display != nullptr) {
                bool all = true;
                for (size_t i = 0; i < windows.size(); ++i) {
                    if (!pictured[i]) {
                        std::vector<unsigned long> now = Sample(display, windows[i]);
                        if (appeared[i].empty()) {
                            appeared[i] = std::move(now);
                        } else if (!now.empty() && now != appeared[i]) {
                            pictured[i] = true;
                        }
                    }
                    all = all && pictured[i];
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
            // The watching is the benchmark's, not the player's: its CPU is left out.
            timespec own{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
            watcherCpu = static_cast<double>(own.tv_sec) + static_cast<double>(own.tv_nsec) / 1e9;
        });
        cpuBefore = CpuSeconds(RUSAGE_SELF);
        played.start();
        QElapsedTimer call;
        call.start();
        preview->openPeriod(period, false);
        openCallMs = static_cast<double>(call.nsecsElapsed()) / 1e6;
        QTimer::singleShot(kPlaySeconds * 1000, [&] {
            cpuPlayer = CpuSeconds(RUSAGE_SELF) - cpuBefore;
            threads = ThreadTimes();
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
    cpuPlayer -= watcherCpu;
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

    const char* display = getenv("TARNVIEW_DISPLAY");
    const std::string_view forced = display != nullptr ? display : "";
    std::printf("nine channels 704x576, %d s of playback, player on %s ports\n", kPlaySeconds,
                forced == "x11"  ? "software"
                : forced == "gl" ? "accelerated (OpenGL forced)"
                                 : "accelerated");
    std::printf("worst event-loop stall:     %7.1f ms (target 50)\n",
                static_cast<double>(worst) / 1e6);
    std::printf("open call on the GUI thread: %6.1f ms\n", openCallMs);
    std::printf("open to pictures in all 9:  %7.1f ms (target 300)\n",
                firstPicture < 0 ? -1.0 : static_cast<double>(firstPicture) / 1e6 - 0.0);
    std::printf("CPU player:                 %7.2f s over %.1f s\n", cpuPlayer, wall);
    std::printf("CPU tarnctl play:           %7.2f s (exit %d)\n", cpuTarnctl, tarnctl.exitCode());
    std::printf("threads of the player (CPU since start):\n%s", threads.toUtf8().constData());
    if (cpuTarnctl > 0) {
        std::printf("ratio player / tarnctl:     %7.2f (target 1.2)\n", cpuPlayer / cpuTarnctl);
    }
    return 0;
}
