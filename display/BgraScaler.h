#pragma once

#include <vector>

#include "display/BgraCanvas.h"
#include "display/ViewGeometry.h"

namespace tv {

// Stretches part of one BGRA picture over a whole area of another (nearest sample), optionally
// traversing the source right to left.
class BgraScaler {
  public:
    void Stretch(const BgraCanvas& src, const PixelRect& from, bool mirrorX, BgraCanvas& dst,
                 int width, int height);

  private:
    std::vector<int> columns_;
};

}  // namespace tv
