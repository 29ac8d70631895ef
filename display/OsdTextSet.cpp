/*
 * Holds the overlay text entries under one mutex; each Set bumps a change count, and Snapshot
 * copies every entry with that count in one locked step.
 */
#include "display/OsdTextSet.h"

#include <cstring>

#include "common/CAutoLock.h"

namespace tv {

void OsdTextSet::Set(int index, const char* text, int x, int y, int anchor, COLORREF colour) {
    if (index < 0 || index >= kEntries || text == nullptr) {
        return;
    }
    CAutoLock guard(&lock_);
    OsdEntry& e = entries_[index];
    // At most kTextSize - 1 bytes are copied, so the terminator always fits.
    const size_t length = strnlen(text, OsdEntry::kTextSize - 1);
    std::memcpy(e.text.data(), text, length);
    e.text[length] = '\0';
    e.x = x;
    e.y = y;
    e.anchor = anchor;
    e.colour = colour;
    ++version_;
}

uint32_t OsdTextSet::Snapshot(std::array<OsdEntry, kEntries>& out) const {
    CAutoLock guard(&lock_);
    out = entries_;
    return version_;
}

uint32_t OsdTextSet::Version() const {
    CAutoLock guard(&lock_);
    return version_;
}

}  // namespace tv
