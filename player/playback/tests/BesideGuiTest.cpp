// Library calls made beside the GUI thread: the event loop keeps turning meanwhile, the result
// comes back, and the work always ends before the call returns.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <thread>

#include "player/playback/BesideGui.h"

namespace tv {
namespace {

TEST(BesideGuiTest, TimersRunWhileTheWorkRunsAndItsResultComesBack) {
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(10);
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id worker;
    const int result = BesideGui([&] {
        worker = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_NE(worker, gui);
    // About thirty turns of the timer; a loaded machine still gives several.
    EXPECT_GE(ticks, 5);
}

TEST(BesideGuiTest, AnApplicationQuittingMeanwhileStillWaitsForTheWork) {
    bool done = false;
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    BesideGui([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_GE(clock.elapsed(), 150);
}

}  // namespace
}  // namespace tv
