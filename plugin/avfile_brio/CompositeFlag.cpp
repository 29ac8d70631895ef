/*
 * Keeps one process-wide byte. Relaxed ordering makes each store and load whole but orders nothing
 * around them.
 */
#include "CompositeFlag.h"

#include <atomic>

namespace tv::brio {

namespace {
std::atomic<uint8_t> g_composite{0};
}  // namespace

void CompositeFlag::Set(uint8_t value) {
    g_composite.store(value, std::memory_order_relaxed);
}

uint8_t CompositeFlag::Get() {
    return g_composite.load(std::memory_order_relaxed);
}

}  // namespace tv::brio
