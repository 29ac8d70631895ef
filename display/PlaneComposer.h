#pragma once

#include "display/ViewGeometry.h"
#include "display/YuvPlanes.h"

namespace tv {

// Copies a caller's picture into a picture-sized surface with split screen, zoom and mirror
// applied (nearest sample), then pixelates the mosaics into its Y plane.
class PlaneComposer {
  public:
    // False when the mirror mode is unknown: the surface is left as it was.
    static bool Compose(const YuvView& src, const ViewGeometry& geometry, int mirror,
                        YuvPlanes& surface);
    // True when Compose would only copy the picture unchanged.
    static bool IsPlain(const ViewGeometry& geometry, int mirror);

  private:
    static void CopyPlane(const uint8_t* src, int srcStride, int srcWidth, int srcHeight,
                          uint8_t* dst, int width, int height, int left, int top, int right,
                          int bottom, int factorX, int factorY, bool mirrorX, bool mirrorY);
    static void ApplyMosaic(const YuvView& src, const ViewGeometry& geometry, int mirror,
                            const MosaicRect& rect, YuvPlanes& surface);
};

}  // namespace tv
