#pragma once

#include <cstdint>
#include <vector>

#include "display/YuvPlanes.h"

namespace tv::test {

// A YUV 4:2:0 picture made of a 4 x 4 grid of flat cells, each with its own colour, so that a
// read-back pixel tells which cell (and so which part of the picture) is shown there.
class GridPicture {
  public:
    static constexpr int kCells = 4;

    GridPicture(int width, int height);
    const YuvPlanes& Planes() const { return planes_; }
    int Width() const { return planes_.Width(); }
    int Height() const { return planes_.Height(); }
    // Expected 0x00RRGGBB of a cell after the 13-bit conversion.
    uint32_t CellColour(int cx, int cy) const;
    // The cell whose colour is nearest to a pixel, or -1 when none is within tolerance.
    int CellOf(uint32_t rgb, int tolerance = 4) const;
    static int Cell(int cx, int cy) { return cy * kCells + cx; }

  private:
    YuvPlanes planes_;
    uint32_t colours_[kCells * kCells] = {};
};

// A picture whose Y varies from pixel to pixel (U = V = 128), for mosaics.
YuvPlanes TexturedPicture(int width, int height);

// 0x00RRGGBB of a grey level after the 13-bit conversion.
uint32_t GreyColour(uint8_t y);

}  // namespace tv::test
