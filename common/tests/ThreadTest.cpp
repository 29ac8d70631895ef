/*
 * Tests CThreadBase's start/stop protocol and CAutoLock's re-entrant locking. CountingThread
 * overrides ThreadBody and loops until WaitStop reports the stop event. The other thread tests
 * start a plain function with an argument instead, including one that ignores the stop event, to
 * show that Stop times out and leaves the thread running. HeldElsewhere probes a CMutexLock from a
 * second thread with try_to_lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/CAutoLock.h"
#include "common/CThreadBase.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

class CountingThread : public CThreadBase {
  public:
    // Stopping in the destructor keeps the thread from running on after the loops counter it
    // increments is gone.
    ~CountingThread() override { Stop(1000); }
    std::atomic<int> loops{0};

  protected:
    uint32_t ThreadBody() override {
        // WaitStop(5) waits up to 5 ms for the stop event and returns true once it is set, which
        // ends the body.
        while (!WaitStop(5)) {
            ++loops;
        }
        return 0;
    }
};

TEST(CThreadBaseTest, StartStopProtocol) {
    CountingThread thread;
    // Stop returns 0 when no thread runs and 1 when it stopped one that was started.
    EXPECT_EQ(thread.Stop(100), 0) << "never started";
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start()) << "second start while running";
    // Waits until the body has looped at least once, so Stop meets a thread that is really
    // running.
    while (thread.loops == 0) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(thread.Stop(1000), 1);
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(thread.Stop(100), 0) << "already stopped";
    EXPECT_TRUE(thread.Start()) << "can start again after a stop";
    EXPECT_EQ(thread.Stop(1000), 1);
}

struct Stubborn {
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> ran{false};
};

uint32_t IgnoreStop(void* argument) {
    auto* state = static_cast<Stubborn*>(argument);
    state->ran = true;
    while (!state->release) {
        std::this_thread::sleep_for(1ms);
    }
    state->finished = true;
    return 0;
}

TEST(CThreadBaseTest, StopOfABodyThatIgnoresTheEventTimesOutWithoutKilling) {
    // Static because Stop returns after 100 ms while the thread goes on reading the state.
    static Stubborn state;  // outlives the detached thread
    CThreadBase thread;
    ASSERT_TRUE(thread.Start(&IgnoreStop, &state));
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(thread.Stop(100), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 100ms);
    EXPECT_FALSE(thread.IsStarted());
    // After a Stop that timed out, IsStarted is false and the stop event stays set.
    EXPECT_TRUE(thread.StopEvent().IsSet());

    // The detached thread is still alive and ends normally when let go.
    EXPECT_TRUE(state.ran);
    EXPECT_FALSE(state.finished);
    state.release = true;
    while (!state.finished) {
        std::this_thread::sleep_for(1ms);
    }
}

TEST(CThreadBaseTest, FunctionAndArgumentAreUsedInsteadOfTheBody) {
    CountingThread thread;
    Stubborn state;
    state.release = true;
    // Given a function, Start runs it instead of ThreadBody, so loops stays 0.
    ASSERT_TRUE(thread.Start(&IgnoreStop, &state));
    EXPECT_EQ(thread.Stop(1000), 1);
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(thread.loops, 0);
}

bool HeldElsewhere(CMutexLock& lock) {
    bool acquired = false;
    std::thread probe([&] {
        // From another thread the try fails while any CAutoLock on the test thread still holds the
        // mutex.
        std::unique_lock attempt(lock, std::try_to_lock);
        acquired = attempt.owns_lock();
    });
    probe.join();
    return !acquired;
}

TEST(CAutoLockTest, EntersOnceAndLeavesOnce) {
    CMutexLock lock;
    {
        CAutoLock outer(&lock);
        {
            CAutoLock inner(&lock);  // re-entrant
            inner.Unlock();
            inner.Unlock();  // a second unlock does nothing
            EXPECT_TRUE(HeldElsewhere(lock));
        }
        // Leaving the inner scope after its Unlock does not release the outer hold.
        EXPECT_TRUE(HeldElsewhere(lock));
    }
    // Once the outer lock is destroyed, another thread can take the mutex.
    EXPECT_FALSE(HeldElsewhere(lock));

    // A null mutex pointer is accepted, and Unlock on it does nothing.
    CAutoLock none(nullptr);
    none.Unlock();
}

}  // namespace
}  // namespace tv
