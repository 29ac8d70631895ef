/*
 * Exercises a bounded ring queue that stores each frame's header alongside a copy of its payload
 * bytes. Setup has to succeed first; until then, or after it fails, no push is accepted. After
 * that, Push is checked against both a frame-count limit and a byte limit, and Pop hands frames
 * back in the order they were pushed. The tests trace wraparound at the ring's end, reuse of the
 * ring's start once it empties, frames too long for the caller's buffer, searching by type, and
 * dropping by time, trimming and clearing.
 */
#include "playback/group/FrameQueue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tv {
namespace {

// Numbers the bytes upward from first, wrapping past 255, so each position holds a distinct value
// and a misplaced or reordered byte fails a byte-for-byte compare. For example, Bytes(10, 3) gives
// 3 through 12.
std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
    std::vector<uint8_t> data(n);
    std::iota(data.begin(), data.end(), first);
    return data;
}

TEST(FrameQueueTest, RefusesTheFramePastTheLimitEvenWithRoomLeft) {
    FrameQueue queue;
    // Room for at most 3 frames and 1000 payload bytes.
    ASSERT_TRUE(queue.Setup(3, 1000));
    auto data = Bytes(10, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(queue.Push({1, 10, uint64_t(i)}, data.data()));
    }
    // The fourth frame is refused by the count limit alone, since 970 bytes are still free.
    EXPECT_FALSE(queue.Push({1, 10, 3}, data.data()));
    EXPECT_EQ(queue.Count(), 3u);
    // 1000 − 3 × 10 = 970, so the refused push took no bytes.
    EXPECT_EQ(queue.FreeBytes(), 970u);
    // Only accepted frames move the last pushed time; the refused frame's 3 does not.
    EXPECT_EQ(queue.LastPushedTime(), 2u);
}

TEST(FrameQueueTest, RefusesFramesLargerThanTheFreeBytes) {
    FrameQueue queue;
    ASSERT_TRUE(queue.Setup(10, 100));
    auto data = Bytes(101, 0);
    EXPECT_FALSE(queue.Push({0, 101, 1}, data.data()));
    EXPECT_TRUE(queue.Push({0, 60, 1}, data.data()));
    // After 60 bytes, 40 remain: 41 is one too many, and 40 fills the ring exactly.
    EXPECT_FALSE(queue.Push({0, 41, 2}, data.data()));
    EXPECT_TRUE(queue.Push({0, 40, 2}, data.data()));
    EXPECT_EQ(queue.FreeBytes(), 0u);
    // The length field is signed, and a negative length is refused too.
    EXPECT_FALSE(queue.Push({0, -1, 3}, data.data()));
}

TEST(FrameQueueTest, WrappingFramePopsBackByteIdentical) {
    FrameQueue queue;
    ASSERT_TRUE(queue.Setup(8, 100));
    auto first = Bytes(70, 0);
    auto second = Bytes(10, 3);
    ASSERT_TRUE(queue.Push({0, 70, 100}, first.data()));
    ASSERT_TRUE(queue.Push({0, 10, 150}, second.data()));
    uint8_t buffer[128];
    FrameHeader header;
    // Popping the 70-byte frame frees bytes 0 to 69 while the 10-byte frame still sits at 70 to
    // 79, so the next frame has to wrap.
    ASSERT_EQ(queue.Pop(&header, buffer, sizeof buffer), FrameQueue::PopResult::kPopped);

    auto wrapping = Bytes(60, 7);  // 20 bytes at the end of the ring, 40 at its start
    ASSERT_TRUE(queue.Push({1, 60, 200}, wrapping.data()));
    // Order is kept: the frame from before the wrap comes out first.
    ASSERT_EQ(queue.Pop(&header, buffer, sizeof buffer), FrameQueue::PopResult::kPopped);
    EXPECT_EQ(header.time, 150u);
    ASSERT_EQ(queue.Pop(&header, buffer, sizeof buffer), FrameQueue::PopResult::kPopped);
    EXPECT_EQ(header.type, 1);
    EXPECT_EQ(header.length, 60);
    EXPECT_EQ(header.time, 200u);
    // The two pieces of the wrapped frame come back joined, in order, in one contiguous buffer.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 60), wrapping);
    EXPECT_EQ(queue.FreeBytes(), 100u);
    EXPECT_EQ(queue.Pop(&header, buffer, sizeof buffer), FrameQueue::PopResult::kEmpty);
}

// A queue that keeps running empty, as a sound queue does, writes at its start again each
// time: the ring's touched part stays at the deepest fill however long it plays.
TEST(FrameQueueTest, ARingThatRunsEmptyStaysWithinItsDeepestFill) {
    FrameQueue queue;
    ASSERT_TRUE(queue.Setup(100, 100000));
    auto data = Bytes(320, 1);
    uint8_t buffer[512];
    FrameHeader header;
    for (int round = 0; round < 1000; ++round) {
        // Round 500 alone pushes 6 frames, so the deepest fill is 6 × 320 = 1920 bytes.
        const int depth = round == 500 ? 6 : 3;
        for (int i = 0; i < depth; ++i) {
            ASSERT_TRUE(queue.Push({2, 320, uint64_t(round)}, data.data()));
        }
        while (queue.Pop(&header, buffer, sizeof buffer) != FrameQueue::PopResult::kEmpty) {
        }
    }
    // About 960,000 bytes pass through in total, yet only the 1920 of the deepest fill were ever
    // touched.
    EXPECT_EQ(queue.TouchedBytes(), 6u * 320u);
    EXPECT_EQ(queue.FreeBytes(), 100000u);
}

TEST(FrameQueueTest, FrameLongerThanTheBufferIsDroppedNotCopied) {
    FrameQueue queue;
    ASSERT_TRUE(queue.Setup(8, 1000));
    auto data = Bytes(300, 1);
    ASSERT_TRUE(queue.Push({0, 300, 5}, data.data()));
    ASSERT_TRUE(queue.Push({1, 10, 6}, data.data()));
    std::vector<uint8_t> buffer(100 + 16, 0xEE);
    FrameHeader header;
    // 300 bytes do not fit the stated 100, so nothing is copied and the frame is discarded.
    EXPECT_EQ(queue.Pop(&header, buffer.data(), 100), FrameQueue::PopResult::kTooLong);
    // The header is still filled in, so the caller learns how long the refused frame was.
    EXPECT_EQ(header.length, 300);
    EXPECT_EQ(buffer[100], 0xEE) << "nothing written past the buffer";
    // The frame that was too long is gone: the next pop returns the frame behind it.
    EXPECT_EQ(queue.Pop(&header, buffer.data(), 100), FrameQueue::PopResult::kPopped);
    EXPECT_EQ(header.time, 6u);
    EXPECT_EQ(queue.FreeBytes(), 1000u);
}

TEST(FrameQueueTest, SearchTrimDropAndClear) {
    FrameQueue queue;
    ASSERT_TRUE(queue.Setup(20, 1000));
    auto data = Bytes(4, 0);
    // Times run 10, 20 up to 60, so FindFirstOf answers with the time of the earliest frame whose
    // type is in the set.
    const int32_t types[] = {1, 3, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(queue.Push({types[i], 4, uint64_t(10 * (i + 1))}, data.data()));
    }
    EXPECT_EQ(queue.PeekTime(), 10u);
    EXPECT_EQ(queue.FindFirstOf({0}), 40u);
    // Type 3 at time 20 comes before the first type 0 at time 40.
    EXPECT_EQ(queue.FindFirstOf({3, 0}), 20u);
    EXPECT_EQ(queue.FindFirstOf({2}), std::nullopt);

    queue.DropUntil(25);  // drops 10, 20 and the first later one, 30
    EXPECT_EQ(queue.PeekTime(), 40u);
    EXPECT_EQ(queue.Count(), 3u);

    // Trim keeps only the newest frames, here just the one at time 60.
    queue.Trim(1);
    EXPECT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue.PeekTime(), 60u);

    queue.DropUntil(1000);
    EXPECT_EQ(queue.Count(), 0u);
    // An empty queue peeks as time 0.
    EXPECT_EQ(queue.PeekTime(), 0u);

    ASSERT_TRUE(queue.Push({0, 4, 70}, data.data()));
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.FreeBytes(), 1000u);
    // Clear also resets the last pushed time, not only the frames and bytes.
    EXPECT_EQ(queue.LastPushedTime(), 0u);
}

TEST(FrameQueueTest, ImpossibleSetupRefusesEveryPush) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers abort a throwing allocation they cannot serve";
#endif
    FrameQueue queue;
    // A 2^62-byte ring cannot be allocated, so Setup reports failure instead of throwing out of
    // the test.
    EXPECT_FALSE(queue.Setup(4, size_t(1) << 62));
    uint8_t byte = 0;
    EXPECT_FALSE(queue.Push({0, 1, 1}, &byte));
    // A zero-length push with no data is refused as well.
    EXPECT_FALSE(queue.Push({0, 0, 1}, nullptr));
    FrameHeader header;
    EXPECT_EQ(queue.Pop(&header, nullptr, 0), FrameQueue::PopResult::kEmpty);

    // A queue that was never set up behaves the same as one whose setup failed.
    FrameQueue never;
    EXPECT_FALSE(never.Push({0, 1, 1}, &byte));
    EXPECT_EQ(never.PeekTime(), 0u);
}

}  // namespace
}  // namespace tv
