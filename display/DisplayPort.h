#pragma once

#include <memory>

#include "display/IDisplayerF.h"

namespace tv {

// The handle behind a display port: the displayer it owns, of the kind chosen at opening.
struct DisplayPort {
    std::unique_ptr<IDisplayerF> displayer;
};

}  // namespace tv
