#pragma once

#include <array>
#include <cstdint>

#include "common/CMutexLock.h"
#include "display/OsdEntry.h"

namespace tv {

// The six overlay text entries of a displayer and their lock.
class OsdTextSet {
  public:
    static constexpr int kEntries = 6;

    // Index above 5 (or negative) is ignored; text is cut at 511 characters.
    void Set(int index, const char* text, int x, int y, int anchor, COLORREF colour);
    // A copy of the entries and the change count, taken under the lock.
    uint32_t Snapshot(std::array<OsdEntry, kEntries>& out) const;
    uint32_t Version() const;
    CMutexLock& Lock() const { return lock_; }

  private:
    mutable CMutexLock lock_;
    std::array<OsdEntry, kEntries> entries_{};
    uint32_t version_ = 0;
};

}  // namespace tv
