/*
 * Owns the three planes of a 4:2:0 picture, packed without padding. It hands them out as a view
 * and copies pictures in from strided sources.
 */
#include "display/YuvPlanes.h"

#include <cstring>

namespace tv {

void YuvPlanes::Resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    y_.assign(static_cast<size_t>(width_) * height_, 0);
    // Odd sides drop their last chroma column or row: a 5 x 3 picture gets 2 x 1 chroma. Chroma
    // starts at 128, which carries no colour.
    const size_t chroma = static_cast<size_t>(width_ / 2) * (height_ / 2);
    u_.assign(chroma, 128);
    v_.assign(chroma, 128);
}

YuvView YuvPlanes::View() const {
    YuvView view;
    view.y = y_.data();
    view.u = u_.data();
    view.v = v_.data();
    view.yStride = width_;
    view.uStride = view.vStride = width_ / 2;
    view.width = width_;
    view.height = height_;
    return view;
}

void YuvPlanes::CopyFrom(const YuvView& src) {
    // Only width_ bytes are copied per row, so any source padding is dropped; src must be at least
    // this size.
    for (int row = 0; row < height_; ++row) {
        std::memcpy(y_.data() + static_cast<size_t>(row) * width_,
                    src.y + static_cast<long>(row) * src.YStride(), width_);
    }
    const int cw = width_ / 2;
    for (int row = 0; row < height_ / 2; ++row) {
        std::memcpy(u_.data() + static_cast<size_t>(row) * cw,
                    src.u + static_cast<long>(row) * src.UStride(), cw);
        std::memcpy(v_.data() + static_cast<size_t>(row) * cw,
                    src.v + static_cast<long>(row) * src.VStride(), cw);
    }
}

}  // namespace tv
