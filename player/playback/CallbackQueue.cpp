/*
 * Buffers events from library threads under one mutex until the GUI thread takes them in batches.
 * Both pushes go through PushLocked, which applies the limit and returns true only for the first
 * event since the last Take. Take clears that flag and swaps out the whole list.
 */
#include "player/playback/CallbackQueue.h"

namespace tv {

bool CallbackQueue::Push(Event event) {
    std::lock_guard lock(mutex_);
    return PushLocked(std::move(event));
}

bool CallbackQueue::PushLatest(Event event) {
    std::lock_guard lock(mutex_);
    if (!pending_.empty() && pending_.back().kind == event.kind &&
        pending_.back().channel == event.channel) {
        pending_.back() = std::move(event);
        // A non-empty list means a drain is already asked for, because Take clears both together,
        // so a replacement returns false.
        return false;
    }
    return PushLocked(std::move(event));
}

bool CallbackQueue::PushLocked(Event event) {
    // Ends bypass the limit, so the list can grow past kMaxPending.
    if (pending_.size() >= kMaxPending && event.kind != Event::Kind::End) {
        ++dropped_;
        return false;
    }
    pending_.push_back(std::move(event));
    if (drainScheduled_) {
        return false;
    }
    drainScheduled_ = true;
    return true;
}

std::vector<CallbackQueue::Event> CallbackQueue::Take() {
    std::lock_guard lock(mutex_);
    drainScheduled_ = false;
    return std::exchange(pending_, {});
}

size_t CallbackQueue::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace tv
