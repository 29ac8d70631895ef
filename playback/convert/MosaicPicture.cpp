/*
 * Builds one I420 mosaic from channel pictures. MosaicGrid::For picks the layout and Create sizes
 * the zeroed buffer; Place then copies each channel's planes into its cell, and Blank paints cells
 * black. Cell k's Y origin is (k % columns x cellWidth, k / columns x cellHeight), and its chroma
 * origin is half of each, in planes of half the width and height. Create must come first, since
 * Place and Blank ignore an empty buffer.
 */
#include "playback/convert/MosaicPicture.h"

#include <algorithm>
#include <cstring>

namespace tv {

namespace {

constexpr int kMaxSide = 16384;

void CopyPlane(uint8_t* dst, int dstStride, int dstX, int dstY, int cellWidth, int cellHeight,
               const uint8_t* src, int srcWidth, int srcHeight) {
    // Clips to the smaller of source and cell: a 704 x 576 picture in a 640 x 480 cell copies 640
    // columns of 480 rows, its top-left part. A smaller picture leaves the rest of the cell as it
    // was. Source rows are tightly packed, srcWidth apart.
    const int columns = std::min(srcWidth, cellWidth);
    const int rows = std::min(srcHeight, cellHeight);
    if (src == nullptr || columns <= 0 || rows <= 0) {
        return;
    }
    for (int row = 0; row < rows; ++row) {
        std::memcpy(dst + static_cast<size_t>(dstY + row) * static_cast<size_t>(dstStride) +
                        static_cast<size_t>(dstX),
                    src + static_cast<size_t>(row) * static_cast<size_t>(srcWidth),
                    static_cast<size_t>(columns));
    }
}

void FillPlane(uint8_t* dst, int dstStride, int dstX, int dstY, int columns, int rows,
               uint8_t value) {
    for (int row = 0; row < rows; ++row) {
        std::memset(dst + static_cast<size_t>(dstY + row) * static_cast<size_t>(dstStride) +
                        static_cast<size_t>(dstX),
                    value, static_cast<size_t>(columns));
    }
}

// Black in the limited range the encoder and the players assume.
constexpr uint8_t kBlackLuma = 16;
constexpr uint8_t kNeutralChroma = 128;

}  // namespace

MosaicGrid MosaicGrid::For(size_t channels) {
    if (channels <= 1) {
        return {1, 1};
    }
    if (channels == 2) {
        return {1, 2};
    }
    if (channels <= 4) {
        return {2, 2};
    }
    if (channels <= 6) {
        return {2, 3};
    }
    return {3, 3};
}

bool MosaicPicture::Create(MosaicGrid grid, int cellWidth, int cellHeight) {
    buffer_.clear();
    width_ = height_ = cellWidth_ = cellHeight_ = 0;
    grid_ = grid;
    if (grid.rows <= 0 || grid.columns <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        cellWidth > kMaxSide / grid.columns || cellHeight > kMaxSide / grid.rows) {
        return false;
    }
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    // The encoder takes whole chroma samples: round an odd mosaic up.
    width_ = (grid.columns * cellWidth + 1) & ~1;
    height_ = (grid.rows * cellHeight + 1) & ~1;
    buffer_.assign(2 * static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    return true;
}

void MosaicPicture::Place(size_t k, const YuvView& picture) {
    Place(k, picture.width, picture.height, picture.y, picture.u, picture.v);
}

void MosaicPicture::Place(size_t k, int width, int height, const uint8_t* y, const uint8_t* u,
                          const uint8_t* v) {
    if (buffer_.empty() || k >= grid_.Cells() || width <= 0 || height <= 0) {
        return;
    }
    const int row = static_cast<int>(k) / grid_.columns;
    const int column = static_cast<int>(k) % grid_.columns;
    const int x = column * cellWidth_;
    const int top = row * cellHeight_;
    uint8_t* yPlane = buffer_.data();
    uint8_t* uPlane = yPlane + static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Width and height are even, so U starts exactly at width x height and V starts a quarter of
    // that later.
    uint8_t* vPlane = uPlane + static_cast<size_t>(width_ / 2) * static_cast<size_t>(height_ / 2);
    CopyPlane(yPlane, width_, x, top, cellWidth_, cellHeight_, y, width, height);
    CopyPlane(uPlane, width_ / 2, x / 2, top / 2, cellWidth_ / 2, cellHeight_ / 2, u, width / 2,
              height / 2);
    CopyPlane(vPlane, width_ / 2, x / 2, top / 2, cellWidth_ / 2, cellHeight_ / 2, v, width / 2,
              height / 2);
}

void MosaicPicture::Blank(size_t k) {
    if (buffer_.empty() || k >= grid_.Cells()) {
        return;
    }
    const int x = static_cast<int>(k) % grid_.columns * cellWidth_;
    const int top = static_cast<int>(k) / grid_.columns * cellHeight_;
    uint8_t* yPlane = buffer_.data();
    uint8_t* uPlane = yPlane + static_cast<size_t>(width_) * static_cast<size_t>(height_);
    uint8_t* vPlane = uPlane + static_cast<size_t>(width_ / 2) * static_cast<size_t>(height_ / 2);
    FillPlane(yPlane, width_, x, top, cellWidth_, cellHeight_, kBlackLuma);
    // With chroma at its neutral 128, a luma of 16 gives black.
    FillPlane(uPlane, width_ / 2, x / 2, top / 2, cellWidth_ / 2, cellHeight_ / 2, kNeutralChroma);
    FillPlane(vPlane, width_ / 2, x / 2, top / 2, cellWidth_ / 2, cellHeight_ / 2, kNeutralChroma);
}

}  // namespace tv
