/*
 * Checks the picture converters against formulas computed without tables: the 13-bit converter
 * through the exported function and through its BGR and BGRA entries, the 16-bit bottom-up
 * snapshot converter, and the RGB565 converter. The tests also check which destination bytes stay
 * untouched for odd sizes and in what order rows are written. The last test saves a BMP snapshot
 * through a windowless GlDisplayer and reads the header back field by field.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "avshow.h"
#include "display/GlDisplayer.h"
#include "display/Rgb13Converter.h"
#include "display/Rgb565Converter.h"
#include "display/YUV2RGB.h"

namespace tv {
namespace {

// The exact integer result the 13-bit converter must give, computed without tables.
void Reference13(int y, int u, int v, int out[3]) {
    // The shift floors negative sums before the clamp; for example, -8403 >> 13 = -2, which clamps
    // to 0.
    auto clamp = [](int x) { return x < 0 ? 0 : (x > 255 ? 255 : x); };
    const int yt = 9535 * (y - 16);
    out[0] = clamp((yt + 16531 * (u - 128)) >> 13);
    out[1] = clamp((yt - (3203 * (u - 128) + 6660 * (v - 128))) >> 13);
    out[2] = clamp((yt + 13074 * (v - 128)) >> 13);
}

struct PixelCase {
    uint8_t y, u, v;
    uint8_t blue, green, red;
};

TEST(Rgb13Converter, ExportedConverterGivesTheExactValues) {
    // For 235: 9535 * 219 = 2088165, and 2088165 >> 13 = 254. For 81, 90, 240: blue is (619775 -
    // 628178) >> 13 = -2 and green is (619775 - 624206) >> 13 = -1, both clamped to 0, while red
    // is 2084063 >> 13 = 254.
    const PixelCase cases[] = {
        {16, 128, 128, 0, 0, 0},         // black
        {235, 128, 128, 254, 254, 254},  // nothing added for rounding before the shift
        {255, 128, 128, 255, 255, 255},  // clamped
        {0, 128, 128, 0, 0, 0},          // clamped below
        {81, 90, 240, 0, 0, 254},        // blue and green clamp to 0
    };
    for (const PixelCase& c : cases) {
        // A 2 x 2 block of the same sample.
        const uint8_t y[4] = {c.y, c.y, c.y, c.y};
        uint8_t dst[12] = {};
        // The arguments as used here are: destination, its row length in pixels, the three planes,
        // luma stride, chroma stride, width and height. A result of 0 means success, and the one
        // chroma sample serves all four pixels.
        ASSERT_EQ(AVSHOW_yv12_to_rgb24_c(dst, 2, y, &c.u, &c.v, 2, 1, 2, 2), 0);
        const int expected[3] = {c.blue, c.green, c.red};
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(dst[3 * p + 0], expected[0]) << "y=" << int(c.y) << " pixel " << p;
            EXPECT_EQ(dst[3 * p + 1], expected[1]) << "y=" << int(c.y) << " pixel " << p;
            EXPECT_EQ(dst[3 * p + 2], expected[2]) << "y=" << int(c.y) << " pixel " << p;
        }
    }
}

TEST(Rgb13Converter, EverySampleCombinationMatchesTheFormula) {
    const Rgb13Converter& conv = Rgb13Converter::Instance();
    // y runs from 0 to 255 in 86 values, u from 0 to 255 in 52, and v from 0 to 252 in 37.
    for (int y = 0; y < 256; y += 3) {
        for (int u = 0; u < 256; u += 5) {
            for (int v = 0; v < 256; v += 7) {
                uint8_t out[3];
                conv.Pixel(static_cast<uint8_t>(y), static_cast<uint8_t>(u),
                           static_cast<uint8_t>(v), out);
                int expected[3];
                Reference13(y, u, v, expected);
                ASSERT_EQ(out[0], expected[0]);
                ASSERT_EQ(out[1], expected[1]);
                ASSERT_EQ(out[2], expected[2]);
            }
        }
    }
}

// Wide pictures take the vector path; every byte must match the per-pixel formula, and nothing
// outside the even part of the picture may be touched.
TEST(Rgb13Converter, WidePicturesMatchTheFormulaToTheByte) {
    uint32_t seed = 99;
    // A linear congruential generator with a fixed seed, so a failure repeats on the next run.
    // seed >> 23 leaves 9 high bits, and the cast keeps the low 8 of them.
    auto next = [&] {
        seed = seed * 1103515245U + 12345U;
        return static_cast<uint8_t>(seed >> 23);
    };
    // Odd and even widths on both sides of 32, plus a long odd width. A height of 5 leaves an odd
    // last row, and -6 asks for the rows upside down.
    for (int width : {17, 18, 31, 32, 33, 34, 35, 36, 50, 51, 705}) {
        for (int height : {6, 5, -6}) {
            const int rows = std::abs(height);
            // Chroma sizes round up, so odd widths and heights still have a sample for their last
            // column and row.
            const int cw = (width + 1) / 2;
            std::vector<uint8_t> y(static_cast<size_t>(width) * rows);
            std::vector<uint8_t> u(static_cast<size_t>(cw) * ((rows + 1) / 2));
            std::vector<uint8_t> v(u.size());
            for (auto* plane : {&y, &u, &v}) {
                for (auto& b : *plane) {
                    b = next();
                }
            }
            // Three spare pixels per destination row, prefilled with the 0xAB marker, catch any
            // write past the picture width.
            const int rowLength = width + 3;
            for (int bytes : {3, 4}) {
                // The exported function takes its destination stride as a row length in pixels,
                // while ToBgra32 takes it in bytes.
                const size_t stride = static_cast<size_t>(rowLength) * bytes;
                std::vector<uint8_t> dst(stride * rows, 0xAB);
                if (bytes == 3) {
                    AVSHOW_yv12_to_rgb24_c(dst.data(), rowLength, y.data(), u.data(), v.data(),
                                           width, cw, width, height);
                } else {
                    Rgb13Converter::Instance().ToBgra32(dst.data(), static_cast<int>(stride),
                                                        y.data(), u.data(), v.data(), width, cw,
                                                        width, height);
                }
                for (int row = 0; row < rows; ++row) {
                    // With a negative height, output row 0 holds the last picture row; for 6 rows,
                    // output row 0 is picture row 5.
                    const int srcRow = height < 0 ? rows - 1 - row : row;
                    for (int col = 0; col < rowLength; ++col) {
                        const uint8_t* p =
                            dst.data() + row * stride + static_cast<size_t>(col) * bytes;
                        // Only the even part is converted: width 17 with 5 rows writes columns
                        // 0..15 of picture rows 0..3.
                        const bool written = col < (width & ~1) && srcRow < (rows & ~1);
                        if (!written) {
                            for (int k = 0; k < bytes; ++k) {
                                ASSERT_EQ(p[k], 0xAB)
                                    << width << "x" << height << " row " << row << " col " << col;
                            }
                            continue;
                        }
                        int expected[3];
                        // The chroma index halves both coordinates: pixel (7, 3) of a width-17
                        // picture uses chroma sample 1 * 9 + 3 = 12.
                        Reference13(y[srcRow * width + col], u[(srcRow / 2) * cw + col / 2],
                                    v[(srcRow / 2) * cw + col / 2], expected);
                        for (int k = 0; k < 3; ++k) {
                            ASSERT_EQ(p[k], expected[k])
                                << width << "x" << height << " bytes " << bytes << " row " << row
                                << " col " << col;
                        }
                        if (bytes == 4) {
                            // BGRA output sets alpha to opaque.
                            ASSERT_EQ(p[3], 0xFF);
                        }
                    }
                }
            }
        }
    }
}

TEST(Rgb13Converter, OddLastColumnAndRowStayUnwritten) {
    // 5 x 5 picture into a destination of row length 6 filled with a marker.
    std::vector<uint8_t> y(25, 200), u(9, 128), v(9, 128);
    // 108 bytes is 6 rows of 6 pixels of 3 bytes. Row 5 lies wholly outside the 5-row picture, and
    // row 4 and column 4 are its odd edges.
    std::vector<uint8_t> dst(size_t{108}, 0xAB);  // 6 rows of 6 pixels
    AVSHOW_yv12_to_rgb24_c(dst.data(), 6, y.data(), u.data(), v.data(), 5, 3, 5, 5);
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 6; ++col) {
            const bool written = row < 4 && col < 4;
            // Only the blue byte of each pixel is checked.
            const uint8_t b = dst[static_cast<size_t>(row * 6 + col) * 3];
            EXPECT_EQ(b != 0xAB, written) << row << "," << col;
        }
    }
}

TEST(Rgb13Converter, NegativeHeightWritesRowsUpsideDown) {
    // Rows of Y 16, 16, 235, 235: the first output rows must be the white ones.
    const uint8_t y[8] = {16, 16, 16, 16, 235, 235, 235, 235};
    const uint8_t u[2] = {128, 128};
    const uint8_t v[2] = {128, 128};
    uint8_t up[24];
    uint8_t down[24];
    AVSHOW_yv12_to_rgb24_c(up, 2, y, u, v, 2, 1, 2, 4);
    AVSHOW_yv12_to_rgb24_c(down, 2, y, u, v, 2, 1, 2, -4);
    // A positive height writes top-down here: output row 0 is the black picture row 0, and byte 18
    // (row 3, at 6 bytes a row) is the white row 3.
    EXPECT_EQ(up[0], 0);
    EXPECT_EQ(up[18], 254);
    EXPECT_EQ(down[0], 254);
    EXPECT_EQ(down[18], 0);
    for (int row = 0; row < 4; ++row) {
        // Each row of the flipped output must equal the opposite row of the upright output.
        EXPECT_EQ(0, std::memcmp(down + 6L * row, up + 6L * (3 - row), 6)) << row;
    }
}

TEST(Rgb13Converter, BgraOutputCarriesTheSameColours) {
    const uint8_t y[4] = {30, 90, 150, 210};
    const uint8_t u = 70;
    const uint8_t v = 200;
    uint8_t bgr[12];
    uint8_t bgra[16];
    Rgb13Converter::Instance().ToBgr24(bgr, 2, y, &u, &v, 2, 1, 2, 2);
    Rgb13Converter::Instance().ToBgra32(bgra, 8, y, &u, &v, 2, 1, 2, 2);
    // Pixel p sits at byte 3p in BGR and at byte 4p in BGRA.
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(0, std::memcmp(bgr + 3L * p, bgra + 4L * p, 3));
        EXPECT_EQ(bgra[4 * p + 3], 0xFF);
    }
}

TEST(YUV2RGB, SixteenBitTablesAndBottomUpRows) {
    // 2 x 4 picture: top rows grey 16, bottom rows 235.
    const uint8_t y[8] = {16, 16, 16, 16, 235, 235, 235, 235};
    const uint8_t c[2] = {128, 128};
    uint8_t out[24];
    // Chroma stride 1 with two one-sample rows, so each 2 x 2 block reads its own entry of c.
    YUV2RGB().Convert(out, y, 2, c, 1, c, 1, 2, 4);
    // 76309 * 219 >> 16 = 254; the first output row is the last picture row.
    EXPECT_EQ(out[0], 254);
    // Byte 18 is the first pixel of output row 3, which is the top picture row, grey 16, giving 0.
    EXPECT_EQ(out[18], 0);
    auto reference = [](int yy, int u, int v, int k) {
        const int yt = 76309 * (yy - 16);
        int r[3] = {(yt + 132201 * (u - 128)) >> 16,
                    (yt - 25675 * (u - 128) - 53279 * (v - 128)) >> 16,
                    (yt + 104597 * (v - 128)) >> 16};
        return r[k] < 0 ? 0 : (r[k] > 255 ? 255 : r[k]);
    };
    const uint8_t yy[4] = {100, 100, 100, 100};
    // u and v each take the six values 0, 51, ..., 255, so both clamp directions are reached.
    for (int u = 0; u < 256; u += 51) {
        for (int v = 0; v < 256; v += 51) {
            const uint8_t uu = static_cast<uint8_t>(u);
            const uint8_t vv = static_cast<uint8_t>(v);
            uint8_t px[12];
            YUV2RGB().Convert(px, yy, 2, &uu, 1, &vv, 1, 2, 2);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(px[k], reference(100, u, v, k)) << u << "," << v << "," << k;
            }
        }
    }
}

TEST(Rgb565Converter, FullRangeFieldsAndSaturation) {
    const Rgb565Converter& conv = Rgb565Converter::Instance();
    EXPECT_EQ(conv.Pixel(0, 128, 128), 0x0000);
    EXPECT_EQ(conv.Pixel(255, 128, 128), 0xFFFF);
    // Y is taken as is: 128 grey gives 128 >> 3 = 16 red/blue, 128 >> 2 = 32 green.
    EXPECT_EQ(conv.Pixel(128, 128, 128), (16 << 11) | (32 << 5) | 16);
    // Strong red: V 255 adds round(1.4013 * 127) = 178 to red, takes 91 from green.
    const uint16_t red = conv.Pixel(100, 128, 255);
    // Red clamps at 255 before its top 5 bits are taken: 100 + 178 = 278.
    EXPECT_EQ(red >> 11, 255 >> 3);
    // Green keeps 6 bits: (100 - 91) >> 2 = 2.
    EXPECT_EQ((red >> 5) & 0x3F, (100 - 91) >> 2);
    EXPECT_EQ(red & 0x1F, 100 >> 3);
    // Blue from U 0: 100 - round(1.7734 * 128) saturates to 0.
    EXPECT_EQ(conv.Pixel(100, 0, 128) & 0x1F, 0);
}

TEST(Rgb565Converter, WritesTwoRowsPerChromaRowAndLeavesOddEdges) {
    // A 3 x 3 picture with 2 x 2 chroma at stride 2; destination rows are 6 bytes, that is 3
    // pixels, apart.
    std::vector<uint8_t> y(9, 255), u(4, 128), v(4, 128);
    std::vector<uint16_t> dst(9, 0x1234);
    Rgb565Converter::Instance().Convert(reinterpret_cast<uint8_t*>(dst.data()), 6, y.data(), 3,
                                        u.data(), v.data(), 2, 3, 3);
    for (int i = 0; i < 9; ++i) {
        // Index i is row i / 3 and column i % 3; the odd third row and third column keep 0x1234.
        const bool written = i % 3 < 2 && i / 3 < 2;
        EXPECT_EQ(dst[i], written ? 0xFFFF : 0x1234) << i;
    }
}

TEST(DisplayerSnapshot, BmpHeaderAndBottomUpPixels) {
    GlDisplayer displayer;  // no window: ready without drawing anywhere
    ASSERT_EQ(displayer.Initialise(0, 4, 2), 0);
    // Top row black, bottom row white.
    const uint8_t y[8] = {16, 16, 16, 16, 235, 235, 235, 235};
    const uint8_t c[2] = {128, 128};
    const std::string path = ::testing::TempDir() + "lumen_snapshot.bmp";
    // Luma stride 4 and chroma strides 2 for the 4 x 2 picture; 0 means the file was written.
    ASSERT_EQ(displayer.SaveSnapshot(path.c_str(), y, 4, c, 2, c, 2), 0);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    // 54 header bytes, then 2 rows of 4 x 3 = 12 bytes; 12 is already a multiple of 4, so the rows
    // carry no padding.
    ASSERT_EQ(file.size(), 54U + 4 * 2 * 3);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    auto u32 = [&](size_t at) {
        return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (file[at + 3] << 24);
    };
    // Little-endian BMP fields: file size at 2, pixel offset at 10, info header size 40 at 14,
    // width at 18, and a positive height at 22 meaning bottom-up rows. Then come 1 plane, 24 bits,
    // no compression and 24 image bytes.
    EXPECT_EQ(u32(2), 54 + 24);
    EXPECT_EQ(u32(10), 54);
    EXPECT_EQ(u32(14), 40);
    EXPECT_EQ(u32(18), 4);
    EXPECT_EQ(u32(22), 2);
    EXPECT_EQ(file[26], 1);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(u32(30), 0);
    EXPECT_EQ(u32(34), 24);
    // First stored row is the bottom (white) row.
    EXPECT_EQ(file[54], 254);
    // Byte 54 + 12 opens the second stored row, which is the black top row.
    EXPECT_EQ(file[54 + 12], 0);
    EXPECT_EQ(std::remove(path.c_str()), 0);

    // An empty or null name gives a file-name error, and a path that cannot be opened gives a
    // device error.
    EXPECT_EQ(displayer.SaveSnapshot("", y, 4, c, 2, c, 2), AVSHOW_ERR_FILE_NAME);
    EXPECT_EQ(displayer.SaveSnapshot(nullptr, y, 4, c, 2, c, 2), AVSHOW_ERR_FILE_NAME);
    EXPECT_EQ(displayer.SaveSnapshot("/nonexistent-folder/x.bmp", y, 4, c, 2, c, 2),
              AVSHOW_ERR_DEVICE);
}

}  // namespace
}  // namespace tv
