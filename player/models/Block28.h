#pragma once

#include <QtGlobal>

#include <array>

namespace tv {

// The 28-byte block that some information frames carry behind GPS and acceleration.
struct Block28 {
    std::array<quint8, 28> bytes{};

    bool operator==(const Block28&) const = default;
};

}  // namespace tv
