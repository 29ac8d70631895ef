/*
 * Stretches a clipped source rectangle onto the top-left width by height corner of a destination,
 * taking the nearest sample for each pixel. The column table is built once per call and reused for
 * every row.
 */
#include "display/BgraScaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tv {

void BgraScaler::Stretch(const BgraCanvas& src, const PixelRect& from, bool mirrorX,
                         BgraCanvas& dst, int width, int height) {
    width = std::min(width, dst.width);
    height = std::min(height, dst.height);
    PixelRect r = from;
    r.left = std::clamp(r.left, 0, src.width);
    r.right = std::clamp(r.right, 0, src.width);
    r.top = std::clamp(r.top, 0, src.height);
    r.bottom = std::clamp(r.bottom, 0, src.height);
    if (width <= 0 || height <= 0 || r.Empty() || src.pixels == nullptr || dst.pixels == nullptr) {
        return;
    }
    const int sw = r.right - r.left;
    const int sh = r.bottom - r.top;
    columns_.resize(static_cast<size_t>(width));
    // Columns are mapped by integer scaling in 64 bits, so large sizes cannot overflow. With sw
    // 100 and width 50, x 49 reads column left+98, or right-1-98 when mirrored.
    for (int x = 0; x < width; ++x) {
        const int offset = static_cast<int>(static_cast<int64_t>(x) * sw / width);
        columns_[x] = mirrorX ? r.right - 1 - offset : r.left + offset;
    }
    // Without mirroring and with equal widths, each row is a straight copy. Rows are still
    // sampled, so the heights may differ.
    const bool identity = !mirrorX && sw == width;
    for (int y = 0; y < height; ++y) {
        const int sy = r.top + static_cast<int>(static_cast<int64_t>(y) * sh / height);
        const auto* srow =
            reinterpret_cast<const uint32_t*>(src.pixels + static_cast<long>(sy) * src.stride);
        auto* drow = reinterpret_cast<uint32_t*>(dst.pixels + static_cast<long>(y) * dst.stride);
        if (identity) {
            std::memcpy(drow, srow + r.left, static_cast<size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            drow[x] = srow[columns_[x]];
        }
    }
}

}  // namespace tv
