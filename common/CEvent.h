#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tv {

// A manual-reset event: stays signalled until reset.
class CEvent {
  public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is (or becomes) signalled within timeoutMs.
    bool Wait(uint32_t timeoutMs) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool signalled_ = false;
};

}  // namespace tv
