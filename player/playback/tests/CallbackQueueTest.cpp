/*
 * Checks the callback queue's drain requests, the replacement of same-state progress, its bound
 * with ends kept, and pushes from several threads while one thread takes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "player/playback/CallbackQueue.h"

namespace tv {
namespace {

using Kind = CallbackQueue::Event::Kind;

// Builds an event with only the fields that the tests compare.
CallbackQueue::Event Make(Kind kind, int channel, quint64 time = 0) {
    CallbackQueue::Event event;
    event.kind = kind;
    event.channel = channel;
    event.timeUs = time;
    return event;
}

TEST(CallbackQueueTest, OneDrainPerBatch) {
    CallbackQueue queue;
    // The first push asks for a drain and the second does not; after Take, the next push asks
    // again.
    EXPECT_TRUE(queue.Push(Make(Kind::End, 0)));
    EXPECT_FALSE(queue.Push(Make(Kind::Info, 1)));
    EXPECT_EQ(queue.Take().size(), 2u);
    EXPECT_TRUE(queue.Push(Make(Kind::Info, 1)));
}

TEST(CallbackQueueTest, LatestReplacesTheSameStateOnly) {
    CallbackQueue queue;
    EXPECT_TRUE(queue.PushLatest(Make(Kind::Progress, 0, 100)));
    EXPECT_FALSE(queue.PushLatest(Make(Kind::Progress, 0, 200)));
    // A different channel is appended rather than replaced, and no drain is asked because one is
    // already pending.
    EXPECT_FALSE(queue.PushLatest(Make(Kind::Progress, 1, 300)));
    const auto events = queue.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].timeUs, 200u);
    EXPECT_EQ(events[1].channel, 1);
}

TEST(CallbackQueueTest, BoundedButEndsAreKept) {
    CallbackQueue queue;
    // kMaxPending Info events fill the queue, so the last 10 are dropped.
    for (size_t i = 0; i < CallbackQueue::kMaxPending + 10; ++i) {
        queue.Push(Make(Kind::Info, 0));
    }
    // The End goes in despite the full queue, giving kMaxPending + 1 events.
    queue.Push(Make(Kind::End, 3));
    EXPECT_EQ(queue.Dropped(), 10u);
    const auto events = queue.Take();
    EXPECT_EQ(events.size(), CallbackQueue::kMaxPending + 1);
    EXPECT_EQ(events.back().kind, Kind::End);
}

// Library threads push while the GUI thread drains: every event arrives once, and a drain is
// asked for whenever events wait without one.
TEST(CallbackQueueTest, ThreadsPushWhileOneDrains) {
    CallbackQueue queue;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::atomic<int> drainsAsked{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&queue, &drainsAsked, t] {
            for (int i = 0; i < kEach; ++i) {
                // Ends are used because they are never dropped, so every one of the 4 × 500 = 2000
                // pushes must reach a Take.
                if (queue.Push(Make(Kind::End, t))) {
                    ++drainsAsked;
                }
            }
        });
    }
    size_t taken = 0;
    // The loop finishes only if no event is lost or taken twice.
    while (taken < kThreads * kEach) {
        taken += queue.Take().size();
        std::this_thread::yield();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(taken, size_t{kThreads * kEach});
    // At least the very first push finds no drain pending.
    EXPECT_GE(drainsAsked.load(), 1);
}

}  // namespace
}  // namespace tv
