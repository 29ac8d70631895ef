#pragma once

#include <cstdint>
#include <vector>

#include "avshow.h"

struct _XDisplay;

namespace tarnctl {

// A top-level X window holding a row-major grid of child windows, one per channel, for the
// pictures of a playback group.
class XWindowGrid {
  public:
    XWindowGrid() = default;
    ~XWindowGrid();
    XWindowGrid(const XWindowGrid&) = delete;
    XWindowGrid& operator=(const XWindowGrid&) = delete;

    // False without an X display.
    bool Create(int count, int cellWidth, int cellHeight);
    HWND Cell(size_t index) const { return index < cells_.size() ? cells_[index] : 0; }

  private:
    _XDisplay* display_ = nullptr;
    unsigned long top_ = 0;
    std::vector<HWND> cells_;
};

}  // namespace tarnctl
