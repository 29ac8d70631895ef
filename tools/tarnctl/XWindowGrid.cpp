/*
 * Opens the X display and builds one top-level window split into equal child cells, one per
 * channel. The destructor destroys the top window, and with it its children, and then closes the
 * display.
 */
#include "XWindowGrid.h"

#include <X11/Xlib.h>

#include <cmath>

namespace tarnctl {

XWindowGrid::~XWindowGrid() {
    if (display_ != nullptr) {
        XDestroyWindow(display_, top_);
        XCloseDisplay(display_);
    }
}

bool XWindowGrid::Create(int count, int cellWidth, int cellHeight) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr || count <= 0) {
        return false;
    }
    // The grid is as near square as possible: a count of 5 gives 3 columns and 2 rows, in a window
    // 3 cells wide and 2 cells high.
    const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
    const int rows = (count + columns - 1) / columns;
    const int screen = DefaultScreen(display_);
    top_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                               static_cast<unsigned>(columns * cellWidth),
                               static_cast<unsigned>(rows * cellHeight), 0,
                               BlackPixel(display_, screen), BlackPixel(display_, screen));
    for (int i = 0; i < count; ++i) {
        // Cells fill row by row: index i sits at column i % columns and row i / columns, so index
        // 4 of 5 is at column 1, row 1.
        cells_.push_back(XCreateSimpleWindow(
            display_, top_, (i % columns) * cellWidth, (i / columns) * cellHeight,
            static_cast<unsigned>(cellWidth), static_cast<unsigned>(cellHeight), 0,
            BlackPixel(display_, screen), BlackPixel(display_, screen)));
    }
    XStoreName(display_, top_, "tarnctl play");
    // The children are mapped before the top window so they all appear with it; XSync has the
    // server create everything before the cell handles are used.
    XMapSubwindows(display_, top_);
    XMapWindow(display_, top_);
    XSync(display_, False);
    return true;
}

}  // namespace tarnctl
