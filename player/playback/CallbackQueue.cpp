#include "player/playback/CallbackQueue.h"

namespace tv {

bool CallbackQueue::Push(Event event) {
    std::lock_guard lock(mutex_);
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
