#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

namespace tv {

// The header stored with each queued frame.
struct FrameHeader {
    int32_t type = 0;
    int32_t length = 0;
    uint64_t time = 0;  // microseconds since 1970
};

// A first-in first-out queue of frames in a preallocated byte ring, so that reading and decoding
// never allocate per frame. Every operation takes the queue's lock.
class FrameQueue {
  public:
    enum class PopResult { kEmpty, kPopped, kTooLong };

    // Frees what was held and allocates the ring. The ring's pages are not touched until frames
    // are written, so a large queue that stays empty costs no resident memory. On allocation
    // failure the queue stays empty and refuses every push.
    bool Setup(uint32_t maxFrames, size_t capacity);

    // False when maxFrames are held or the bytes do not fit the free space.
    bool Push(const FrameHeader& header, const uint8_t* data);
    // Copies the oldest frame into buffer (when given) and removes it. A frame longer than
    // bufferSize is removed without copying (kTooLong); header is filled in every case.
    PopResult Pop(FrameHeader* header, uint8_t* buffer, size_t bufferSize);

    // Time of the oldest frame, 0 when empty.
    uint64_t PeekTime() const;
    // Time of the oldest frame whose type is one of types.
    std::optional<uint64_t> FindFirstOf(std::initializer_list<int32_t> types) const;
    uint32_t Count() const;
    size_t FreeBytes() const;
    uint64_t LastPushedTime() const;
    // Bytes of the ring written at least once: what it holds resident. A queue that runs empty
    // writes at its start again, so this stays at the deepest fill rather than the capacity.
    size_t TouchedBytes() const;

    void Clear();
    // Discards the oldest frames until at most keep remain.
    void Trim(uint32_t keep);
    // Discards frames up to and including the first one later than time, or until empty.
    void DropUntil(uint64_t time);

  private:
    void ClearLocked();
    void PopLocked(FrameHeader* header, uint8_t* buffer);
    void CopyIn(const uint8_t* data, size_t length);
    void CopyOut(uint8_t* buffer, size_t length);

    mutable std::mutex mutex_;
    std::unique_ptr<uint8_t[]> ring_;
    size_t capacity_ = 0;
    size_t readOffset_ = 0;
    size_t writeOffset_ = 0;
    size_t freeBytes_ = 0;
    size_t touched_ = 0;

    std::unique_ptr<FrameHeader[]> slots_;
    uint32_t slotCount_ = 0;  // one more than the frames it may hold
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
    uint32_t count_ = 0;
    uint64_t lastPushed_ = 0;
};

}  // namespace tv
