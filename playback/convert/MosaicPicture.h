#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/YuvView.h"

namespace tv {

// Rows and columns of the mosaic for a number of channels: 1 -> 1 x 1, 2 -> 1 x 2, 3-4 -> 2 x 2,
// 5-6 -> 2 x 3, 7 or more -> 3 x 3. Cell k is row k / columns, column k % columns.
struct MosaicGrid {
    int rows = 0;
    int columns = 0;

    static MosaicGrid For(size_t channels);
    size_t Cells() const { return static_cast<size_t>(rows) * static_cast<size_t>(columns); }
};

// The channels' pictures side by side in one I420 picture (Y plane, then U and V planes of a
// quarter each). Cells are cellWidth x cellHeight; a picture larger than its cell shows its
// top-left part, a cell without a picture keeps the all-zero samples it was created with.
class MosaicPicture {
  public:
    // False when the size is not positive or too large; the picture stays empty then.
    bool Create(MosaicGrid grid, int cellWidth, int cellHeight);

    // Copies a kept decoder picture into cell k (ignored for a cell outside the grid).
    void Place(size_t k, const YuvView& picture);
    // The same from plane pointers with tight strides (Y width, U and V width / 2).
    void Place(size_t k, int width, int height, const uint8_t* y, const uint8_t* u,
               const uint8_t* v);

    // Makes cell k black: the cell of a channel that has not begun or has ended.
    void Blank(size_t k);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const MosaicGrid& Grid() const { return grid_; }
    // Y, U, V in one buffer; the buffer holds 2 x width x height bytes.
    const uint8_t* Data() const { return buffer_.data(); }
    size_t PlaneBytes() const {
        return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3 / 2;
    }

  private:
    MosaicGrid grid_;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> buffer_;
};

}  // namespace tv
