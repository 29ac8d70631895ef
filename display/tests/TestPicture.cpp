/*
 * Builds the test pictures and the colours a read-back pixel should have. Expected colours come
 * from the same Rgb13Converter the displayers use, packed as 0x00RRGGBB, so a grabbed pixel can be
 * compared with them directly.
 */
#include "display/tests/TestPicture.h"

#include "display/Rgb13Converter.h"
#include "display/tests/TestWindow.h"

namespace tv::test {

namespace {

uint32_t Rgb(uint8_t y, uint8_t u, uint8_t v) {
    uint8_t bgr[3];
    Rgb13Converter::Instance().Pixel(y, u, v, bgr);
    // The converter writes blue, green, red in that order; red goes to bits 16 .. 23.
    return (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
}

uint8_t CellY(int cx, int cy) {
    // Cells 0 .. 15 get luma 40 .. 205, 11 apart, so neighbouring cells stay distinguishable.
    return static_cast<uint8_t>(40 + 11 * GridPicture::Cell(cx, cy));
}
uint8_t CellU(int cx) {
    return static_cast<uint8_t>(80 + 32 * cx);
}
uint8_t CellV(int cy) {
    return static_cast<uint8_t>(80 + 32 * cy);
}

}  // namespace

GridPicture::GridPicture(int width, int height) {
    planes_.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // x * kCells / width picks the cell column, e.g. x = 47 in a width of 64 gives 188 /
            // 64 = 2.
            planes_.Y()[y * width + x] = CellY(x * kCells / width, y * kCells / height);
        }
    }
    // Chroma planes are half width and half height, with a stride of width / 2.
    const int cw = width / 2;
    const int ch = height / 2;
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            planes_.U()[y * cw + x] = CellU(x * kCells / cw);
            planes_.V()[y * cw + x] = CellV(y * kCells / ch);
        }
    }
    for (int cy = 0; cy < kCells; ++cy) {
        for (int cx = 0; cx < kCells; ++cx) {
            colours_[Cell(cx, cy)] = Rgb(CellY(cx, cy), CellU(cx), CellV(cy));
        }
    }
}

uint32_t GridPicture::CellColour(int cx, int cy) const {
    return colours_[Cell(cx, cy)];
}

int GridPicture::CellOf(uint32_t rgb, int tolerance) const {
    int best = -1;
    // Starting one above the tolerance accepts only distances up to it; with the strict comparison
    // a tie keeps the lower cell index.
    int bestDistance = tolerance + 1;
    for (int i = 0; i < kCells * kCells; ++i) {
        const int d = ColourDistance(rgb, colours_[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

YuvPlanes TexturedPicture(int width, int height) {
    YuvPlanes planes;
    planes.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Luma stays within 16 .. 235, and neighbouring pixels differ by 7 across and 13 down,
            // modulo 220.
            planes.Y()[y * width + x] = static_cast<uint8_t>(16 + (x * 7 + y * 13) % 220);
        }
    }
    return planes;
}

uint32_t GreyColour(uint8_t y) {
    // Chroma 128 is neutral, so the result is grey.
    return Rgb(y, 128, 128);
}

}  // namespace tv::test
