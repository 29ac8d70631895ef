#include "playback/convert/MosaicPicture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "playback/convert/CXvidEncore.h"

namespace tv {
namespace {

TEST(MosaicGridTest, RowsAndColumnsByChannelCount) {
    const int expected[][2] = {{1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 2}, {2, 3},
                               {2, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}};
    for (size_t n = 0; n <= 10; ++n) {
        MosaicGrid grid = MosaicGrid::For(n);
        EXPECT_EQ(grid.rows, expected[n][0]) << n << " channels";
        EXPECT_EQ(grid.columns, expected[n][1]) << n << " channels";
    }
}

struct Planes {
    std::vector<uint8_t> y, u, v;
    Planes(int width, int height, uint8_t value)
        : y(static_cast<size_t>(width) * height, value),
          u(static_cast<size_t>(width / 2) * (height / 2), static_cast<uint8_t>(value + 1)),
          v(static_cast<size_t>(width / 2) * (height / 2), static_cast<uint8_t>(value + 2)) {}
};

// Samples of cell (row, column) in each plane of a 2 x 2 mosaic of 16 x 8 cells.
struct CellView {
    const MosaicPicture& m;
    uint8_t Y(int row, int column, int x, int y) const {
        return m.Data()[static_cast<size_t>(row * 8 + y) * static_cast<size_t>(m.Width()) +
                        static_cast<size_t>(column * 16 + x)];
    }
    uint8_t U(int row, int column, int x, int y) const {
        const uint8_t* u = m.Data() + static_cast<size_t>(m.Width()) * m.Height();
        return u[static_cast<size_t>(row * 4 + y) * static_cast<size_t>(m.Width() / 2) +
                 static_cast<size_t>(column * 8 + x)];
    }
    uint8_t V(int row, int column, int x, int y) const {
        const uint8_t* v = m.Data() + static_cast<size_t>(m.Width()) * m.Height() * 5 / 4;
        return v[static_cast<size_t>(row * 4 + y) * static_cast<size_t>(m.Width() / 2) +
                 static_cast<size_t>(column * 8 + x)];
    }
};

TEST(MosaicPictureTest, ThreeChannelsFillThreeCellsAndLeaveTheFourthZero) {
    MosaicPicture mosaic;
    ASSERT_TRUE(mosaic.Create(MosaicGrid::For(3), 16, 8));
    EXPECT_EQ(mosaic.Width(), 32);
    EXPECT_EQ(mosaic.Height(), 16);
    for (size_t k = 0; k < 3; ++k) {
        Planes p(16, 8, static_cast<uint8_t>(10 * (k + 1)));
        mosaic.Place(k, 16, 8, p.y.data(), p.u.data(), p.v.data());
    }
    CellView view{mosaic};
    const int cells[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        const auto [row, column] = cells[k];
        const uint8_t base = k < 3 ? static_cast<uint8_t>(10 * (k + 1)) : 0;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 7}, std::pair{7, 3}}) {
            EXPECT_EQ(view.Y(row, column, x, y), base) << "cell " << k;
            EXPECT_EQ(view.U(row, column, x / 2, y / 2), k < 3 ? base + 1 : 0) << "cell " << k;
            EXPECT_EQ(view.V(row, column, x / 2, y / 2), k < 3 ? base + 2 : 0) << "cell " << k;
        }
    }
}

TEST(MosaicPictureTest, PictureLargerThanItsCellIsCutAtTheCell) {
    MosaicPicture mosaic;
    ASSERT_TRUE(mosaic.Create(MosaicGrid::For(4), 16, 8));
    Planes big(32, 16, 50);
    // Cell 3 is the bottom right: a bigger picture there must not reach past the buffer.
    mosaic.Place(3, 32, 16, big.y.data(), big.u.data(), big.v.data());
    CellView view{mosaic};
    EXPECT_EQ(view.Y(1, 1, 15, 7), 50);
    EXPECT_EQ(view.Y(1, 0, 15, 7), 0);
    EXPECT_EQ(view.Y(0, 1, 15, 7), 0);
    // Cells outside the grid and empty pictures are ignored.
    mosaic.Place(4, 16, 8, big.y.data(), big.u.data(), big.v.data());
    mosaic.Place(0, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(view.Y(0, 0, 0, 0), 0);
}

TEST(MosaicPictureTest, RefusesSizesThatFitNoPicture) {
    MosaicPicture mosaic;
    EXPECT_FALSE(mosaic.Create(MosaicGrid::For(2), 0, 288));
    EXPECT_FALSE(mosaic.Create(MosaicGrid::For(9), 8000, 288));
    EXPECT_TRUE(mosaic.Create(MosaicGrid::For(2), 175, 143));
    // Odd mosaics are rounded up to whole chroma samples.
    EXPECT_EQ(mosaic.Width(), 350);
    EXPECT_EQ(mosaic.Height(), 144);
}

// The encoder writes without knowing the buffer's size: noise, the worst picture for it, stays
// inside the room it is given, with a guard behind the room untouched. Two bytes a pixel, the
// room a mosaic frame would get by its picture size alone, is not enough for small pictures.
TEST(XvidEncoreTest, NoisePicturesStayInsideTheOutputRoom) {
    std::mt19937 random(7);
    bool beyondTwoBytesAPixel = false;
    for (auto [width, height] : {std::pair{16, 16}, std::pair{48, 32}, std::pair{352, 288}}) {
        CXvidEncore encoder;
        ASSERT_TRUE(encoder.Create(width, height));
        const size_t room = CXvidEncore::MaxFrameBytes(width, height);
        const size_t guard = 65536;
        std::vector<uint8_t> out(room + guard, 0xa5);
        std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3 / 2);
        for (int i = 0; i < 4; ++i) {
            for (uint8_t& sample : picture) {
                sample = (random() & 1) != 0 ? 255 : 0;
            }
            bool key = false;
            const size_t bytes = encoder.Encode(picture.data(), out.data(), room, &key).value_or(0);
            ASSERT_GT(bytes, 0u);
            ASSERT_LE(bytes, room);
            beyondTwoBytesAPixel = beyondTwoBytesAPixel || bytes > size_t{2} * width * height;
        }
        for (size_t i = room; i < out.size(); ++i) {
            ASSERT_EQ(out[i], 0xa5) << width << "x" << height << ": written past the room at " << i;
        }
        // Too little room is refused before the encoder runs.
        bool key = false;
        EXPECT_FALSE(encoder.Encode(picture.data(), out.data(), room - 1, &key));
    }
    EXPECT_TRUE(beyondTwoBytesAPixel);
    CXvidEncore odd;
    EXPECT_FALSE(odd.Create(351, 288));
}

}  // namespace
}  // namespace tv
