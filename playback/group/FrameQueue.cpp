/*
 * Keeps frames in first-in first-out order, with their bytes in one preallocated byte ring and
 * their headers in a parallel slot ring. Push writes bytes at writeOffset_ and a header at tail_,
 * and popping reads the header at head_ and the bytes at readOffset_, so both rings advance in
 * step and each frame's bytes follow the previous frame's. freeBytes_ and count_ bound the two
 * rings, and every public method holds mutex_, which the Locked and copy helpers expect to be
 * held.
 */
#include "playback/group/FrameQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tv {

bool FrameQueue::Setup(uint32_t maxFrames, size_t capacity) {
    std::lock_guard lock(mutex_);
    ring_.reset();
    slots_.reset();
    capacity_ = 0;
    slotCount_ = 0;
    try {
        ring_ = std::make_unique_for_overwrite<uint8_t[]>(capacity);
        // One slot more than maxFrames: Push refuses once count_ reaches maxFrames, so maxFrames 3
        // gives 4 slots and at most 3 frames.
        slots_ = std::make_unique<FrameHeader[]>(static_cast<size_t>(maxFrames) + 1);
    } catch (const std::bad_alloc&) {
        ring_.reset();
        slots_.reset();
    }
    if (ring_ && slots_) {
        capacity_ = capacity;
        slotCount_ = maxFrames + 1;
    }
    touched_ = 0;
    ClearLocked();
    // True only when both allocations succeeded; otherwise capacity_ and slotCount_ stay 0 and
    // every Push is refused.
    return capacity_ == capacity && slotCount_ != 0;
}

void FrameQueue::ClearLocked() {
    readOffset_ = 0;
    writeOffset_ = 0;
    freeBytes_ = capacity_;
    head_ = 0;
    tail_ = 0;
    count_ = 0;
    lastPushed_ = 0;
}

void FrameQueue::CopyIn(const uint8_t* data, size_t length) {
    if (length == 0) {
        return;
    }
    // Wraps at the ring's end: with capacity 100, writeOffset_ 90 and length 20, 10 bytes go to
    // 90..99 and 10 to 0..9, touched_ becomes the whole capacity and writeOffset_ becomes 10.
    size_t first = std::min(length, capacity_ - writeOffset_);
    std::memcpy(ring_.get() + writeOffset_, data, first);
    std::memcpy(ring_.get(), data + first, length - first);
    touched_ = first < length ? capacity_ : std::max(touched_, writeOffset_ + length);
    writeOffset_ = (writeOffset_ + length) % capacity_;
}

void FrameQueue::CopyOut(uint8_t* buffer, size_t length) {
    if (length == 0) {
        return;
    }
    size_t first = std::min(length, capacity_ - readOffset_);
    if (buffer != nullptr) {
        std::memcpy(buffer, ring_.get() + readOffset_, first);
        std::memcpy(buffer + first, ring_.get(), length - first);
    }
    readOffset_ = (readOffset_ + length) % capacity_;
}

bool FrameQueue::Push(const FrameHeader& header, const uint8_t* data) {
    std::lock_guard lock(mutex_);
    // Refused without change when the slots are full, the length is negative or larger than the
    // free bytes, or bytes are promised with no data. A zero-length frame takes a slot but no
    // bytes.
    if (slotCount_ == 0 || count_ + 1 >= slotCount_ || header.length < 0 ||
        static_cast<size_t>(header.length) > freeBytes_ || (header.length > 0 && data == nullptr)) {
        return false;
    }
    size_t length = static_cast<size_t>(header.length);
    CopyIn(data, length);
    freeBytes_ -= length;
    slots_[tail_] = header;
    tail_ = (tail_ + 1) % slotCount_;
    ++count_;
    lastPushed_ = header.time;
    return true;
}

void FrameQueue::PopLocked(FrameHeader* header, uint8_t* buffer) {
    const FrameHeader& oldest = slots_[head_];
    if (header != nullptr) {
        *header = oldest;
    }
    size_t length = static_cast<size_t>(oldest.length);
    CopyOut(buffer, length);
    freeBytes_ += length;
    head_ = (head_ + 1) % slotCount_;
    --count_;
    if (count_ == 0) {
        // Empty: the next frame goes to the start, so that the pages in use stay those of the
        // deepest fill instead of creeping through the whole ring.
        readOffset_ = 0;
        writeOffset_ = 0;
    }
}

FrameQueue::PopResult FrameQueue::Pop(FrameHeader* header, uint8_t* buffer, size_t bufferSize) {
    std::lock_guard lock(mutex_);
    if (count_ == 0) {
        return PopResult::kEmpty;
    }
    bool fits = static_cast<size_t>(slots_[head_].length) <= bufferSize;
    PopLocked(header, fits ? buffer : nullptr);
    // A null buffer counts as a plain discard (kPopped), and a frame too long for a given buffer
    // is still removed with its bytes skipped.
    return buffer == nullptr || fits ? PopResult::kPopped : PopResult::kTooLong;
}

uint64_t FrameQueue::PeekTime() const {
    std::lock_guard lock(mutex_);
    return count_ == 0 ? 0 : slots_[head_].time;
}

std::optional<uint64_t> FrameQueue::FindFirstOf(std::initializer_list<int32_t> types) const {
    std::lock_guard lock(mutex_);
    for (uint32_t i = 0, slot = head_; i < count_; ++i, slot = (slot + 1) % slotCount_) {
        if (std::find(types.begin(), types.end(), slots_[slot].type) != types.end()) {
            return slots_[slot].time;
        }
    }
    return std::nullopt;
}

uint32_t FrameQueue::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

size_t FrameQueue::FreeBytes() const {
    std::lock_guard lock(mutex_);
    return freeBytes_;
}

uint64_t FrameQueue::LastPushedTime() const {
    std::lock_guard lock(mutex_);
    return lastPushed_;
}

size_t FrameQueue::TouchedBytes() const {
    std::lock_guard lock(mutex_);
    return touched_;
}

void FrameQueue::Clear() {
    std::lock_guard lock(mutex_);
    ClearLocked();
}

void FrameQueue::Trim(uint32_t keep) {
    std::lock_guard lock(mutex_);
    while (count_ > keep) {
        PopLocked(nullptr, nullptr);
    }
}

void FrameQueue::DropUntil(uint64_t time) {
    std::lock_guard lock(mutex_);
    while (count_ > 0) {
        // With times 10, 20 and 30 and time 15, frame 10 goes, frame 20 goes and stops the loop,
        // and frame 30 stays.
        bool later = slots_[head_].time > time;
        PopLocked(nullptr, nullptr);
        if (later) {
            break;
        }
    }
}

}  // namespace tv
