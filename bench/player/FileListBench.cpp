// The file list pane searching large cards: time to the full list, the GUI thread's worst stall
// meanwhile, and the memory the list takes. Run by hand under an X server (or off screen):
//   build/bench/file_list_bench [runs]
// Cards: the 10 000-recording card (100 days of 100 recordings), and the same file linked 10 000
// times into one day folder, so that one list holds 10 000 rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "BenchCards.h"
#include "mkcard/RecordingName.h"
#include "player/playback/PlaybackLibrary.h"
#include "window/CDlgPaneFilelist.h"

namespace fs = std::filesystem;

namespace {

// Returns the first number after the field in /proc/self/status, or 0 when the file cannot be read
// or the field is missing; a line "VmRSS:   52340 kB" gives 52340.
long RssKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')[0]
                .toLong();
        }
    }
    return 0;
}

// 10 000 links to the card's first recording in one day folder, 8 s apart by name.
fs::path OneDayCard(const fs::path& searchCard) {
    const fs::path root = searchCard.parent_path() / "one-day-10000";
    const fs::path day = root / "2026-04-03";
    // When the last of the 10 000 names already exists, the folder counts as built and is reused
    // without relinking; names run 8 s apart, the last at 9999 * 8 s past the first.
    if (fs::exists(day / mkcard::RecordingName::FormA(0, 1775174400 + 9999 * 8, 0, 25))) {
        return root;
    }
    fs::path first;
    // The first .avi in directory iteration order becomes the one file that every name points to.
    for (const auto& entry : fs::recursive_directory_iterator(searchCard)) {
        if (entry.is_regular_file() && entry.path().extension() == ".avi") {
            first = entry.path();
            break;
        }
    }
    fs::create_directories(day);
    for (int i = 0; i < 10000; ++i) {
        const fs::path link = day / mkcard::RecordingName::FormA(0, 1775174400 + i * 8, 0, 25);
        std::error_code error;
        // Hard links share a single file on disk; where linking fails, a full copy is made
        // instead, overwriting any file already there.
        fs::create_hard_link(first, link, error);
        if (error) {
            fs::copy_file(first, link, fs::copy_options::overwrite_existing);
        }
    }
    return root;
}

// Times are milliseconds since the search started; -1 means the matching signal never came.
struct Figures {
    double days = -1;
    double rows = -1;
    double end = -1;
    double worstStall = 0;
    int listed = 0;
    long rssBeforeKb = 0;
    long rssAfterKb = 0;
};

Figures Run(const fs::path& card, tv::CDlgPaneFilelist::Mode mode) {
    Figures figures;
    // Taken before the pane exists, so the difference includes the pane and its list.
    figures.rssBeforeKb = RssKb("VmRSS:");
    tv::CDlgPaneFilelist pane(mode, QString());
    pane.resize(500, 700);
    pane.show();
    QElapsedTimer clock;
    QElapsedTimer tick;
    // A 1 ms timer: the longest gap between its ticks is the longest time the GUI thread was busy.
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        figures.worstStall = std::max(figures.worstStall, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    bool ended = false;
    QObject::connect(&pane, &tv::CDlgPaneFilelist::daysFound,
                     [&] { figures.days = clock.nsecsElapsed() / 1e6; });
    QObject::connect(&pane, &tv::CDlgPaneFilelist::infoPassRunning, [&](bool running) {
        if (running) {
            figures.rows = clock.nsecsElapsed() / 1e6;
        } else {
            figures.end = clock.nsecsElapsed() / 1e6;
            ended = true;
        }
    });
    // Lets the show and layout events run first, so they are not counted as search time or stall.
    QApplication::processEvents();
    clock.start();
    tick.start();
    beat.start();
    pane.SearchLocation(QString::fromStdString(card.string()));
    // The converted-file list has no information pass: its search ends with the rows.
    QTimer poll;
    poll.setInterval(5);
    // Converted mode never signals the information pass, so every 5 ms this checks for days found
    // with the search over and sets rows and end to the same time.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (mode == tv::CDlgPaneFilelist::Mode::Converted && figures.days >= 0 &&
            !pane.Searching() && figures.end < 0) {
            figures.rows = figures.end = clock.nsecsElapsed() / 1e6;
            ended = true;
        }
    });
    poll.start();
    // The loop has no time limit; it waits up to 50 ms per turn for events until the search ends.
    while (!ended) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    beat.stop();
    // Rows at the model's top level once the search has ended.
    figures.listed = pane.Model().rowCount();
    figures.rssAfterKb = RssKb("VmRSS:");
    return figures;
}

void Print(const char* name, const Figures& f) {
    std::printf(
        "%-34s rows %6d  days %8.1f ms  list %8.1f ms  end %9.1f ms  worst stall %6.1f ms"
        "  RSS +%ld kB (peak %ld kB)\n",
        name, f.listed, f.days, f.rows, f.end, f.worstStall, f.rssAfterKb - f.rssBeforeKb,
        RssKb("VmHWM:"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Two runs by default; a non-numeric argument gives 0 from atoi, which is raised to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    tv::PlaybackLibrary library;
    const fs::path searchCard = bench::BenchCards::SearchCard();
    const fs::path oneDay = OneDayCard(searchCard);
    for (int run = 0; run < runs; ++run) {
        // The first run finds the files uncached; later runs repeat the same searches warm.
        std::printf("run %d%s\n", run + 1, run == 0 ? " (cold)" : " (warm)");
        Print("10 000 card, converted list",
              Run(searchCard, tv::CDlgPaneFilelist::Mode::Converted));
        Print("10 000 card, recording list",
              Run(searchCard, tv::CDlgPaneFilelist::Mode::Recordings));
        Print("one day of 10 000, converted list",
              Run(oneDay, tv::CDlgPaneFilelist::Mode::Converted));
        Print("one day of 10 000, recording list",
              Run(oneDay, tv::CDlgPaneFilelist::Mode::Recordings));
    }
    return 0;
}
