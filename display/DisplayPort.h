#pragma once

#include <memory>

#include "display/IDisplayerF.h"
#include "display/XImageDisplayer.h"

namespace tv {

// The handle behind a display port: its kind, fixed at opening, and the displayer it owns.
struct DisplayPort {
    static constexpr int kAccelerated = 0;
    static constexpr int kSoftware = 1;

    int kind = kAccelerated;
    std::unique_ptr<IDisplayerF> accelerated;
    std::unique_ptr<XImageDisplayer> software;
};

}  // namespace tv
