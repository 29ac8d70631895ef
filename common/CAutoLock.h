#pragma once

#include "common/CMutexLock.h"

namespace tv {

// Scoped guard over a CMutexLock; a null lock makes it a no-op.
class CAutoLock {
  public:
    explicit CAutoLock(CMutexLock* lock) : lock_(lock) {
        if (lock_ != nullptr) {
            lock_->Lock();
        }
    }
    ~CAutoLock() { Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    // Leaves the lock early; the destructor then does nothing.
    void Unlock() {
        if (lock_ != nullptr) {
            lock_->Unlock();
            lock_ = nullptr;
        }
    }

  private:
    CMutexLock* lock_;
};

}  // namespace tv
