/*
 * A manual-reset event: a mutex-guarded flag plus a condition variable, where Set wakes every
 * waiter and the flag stays up until Reset.
 */
#include "common/CEvent.h"

#include <chrono>

namespace tv {

void CEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    // Notified after the lock is dropped, so woken waiters need not block on it again.
    cv_.notify_all();
}

void CEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool CEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool CEvent::Wait(uint32_t timeoutMs) const {
    std::unique_lock lock(mutex_);
    // Returns at once when already set; 0 ms only checks the flag.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; });
}

}  // namespace tv
