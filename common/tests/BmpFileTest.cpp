/*
 * Tests the BMP encoder's row padding and header size fields, its refusal of impossible pictures,
 * and a round trip through the ffmpeg command-line tool when that tool is installed. The pattern
 * generator makes each pixel's bytes depend on its column and row. A sheared or swapped row
 * therefore shows up as a mismatch.
 */
#include "common/BmpFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/testing/TempFolder.h"

namespace tv {
namespace {

// Tightly packed BGR rows, bottom row first, every byte telling its place.
std::vector<uint8_t> Pattern(int width, int height) {
    // Computed in size_t so the byte count cannot overflow int.
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgr[(static_cast<size_t>(row) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(row);
            // The casts wrap at 256, so for wide pictures columns repeat in the first byte, but
            // the mixed third byte still tells neighbouring rows apart.
            p[2] = static_cast<uint8_t>(x * 7 + row * 3);
        }
    }
    return bgr;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian read; the top byte is widened to uint32_t first because a byte of 0x80 or more
// shifted by 24 as int would overflow.
uint32_t Read32(const std::vector<uint8_t>& file, size_t at) {
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
           (static_cast<uint32_t>(file[at + 3]) << 24);
}

TEST(BmpFile, RowsArePaddedToFourBytes) {
    struct Case {
        int width;
        uint32_t rowSize;
    };
    // Row size is width * 3 rounded up to a multiple of 4: width 5 gives 15, then 16; width 358
    // gives 1074, then 1076; width 4 gives 12 already aligned.
    for (const Case c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16},
                         Case{352, 1056}, Case{358, 1076}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(BmpFile::RowSize(c.width), c.rowSize);
        const auto file = BmpFile::Encode(Pattern(c.width, 3).data(), c.width, 3);
        ASSERT_TRUE(file);
        // 54 header bytes come before the pixels; offset 2 holds the whole file size and offset 34
        // the pixel data size.
        ASSERT_EQ(file->size(), 54 + 3 * c.rowSize);
        EXPECT_EQ(Read32(*file, 2), file->size());
        EXPECT_EQ(Read32(*file, 34), 3 * c.rowSize);
        // The padding after the last pixel of each row is zero.
        for (uint32_t row = 0; row < 3; ++row) {
            // Checks the bytes from the last pixel of a row up to the padded row size.
            for (uint32_t at = c.width * 3U; at < c.rowSize; ++at) {
                EXPECT_EQ((*file)[54 + row * c.rowSize + at], 0);
            }
        }
    }
}

TEST(BmpFile, ImpossiblePicturesGiveNoFile) {
    const uint8_t pixel[3] = {};
    EXPECT_FALSE(BmpFile::Encode(nullptr, 1, 1));
    EXPECT_FALSE(BmpFile::Encode(pixel, 0, 1));
    EXPECT_FALSE(BmpFile::Encode(pixel, 1, -1));
    // INT_MAX squared times 3 bytes is far beyond what a 32-bit size field can hold.
    EXPECT_FALSE(BmpFile::Encode(pixel, INT_MAX, INT_MAX));  // larger than a 32-bit file size
    TempFolder folder;
    // The parent folder "none" does not exist, so the write must fail.
    EXPECT_FALSE(BmpFile::Write((folder / "none" / "x.bmp").string(), pixel, 1, 1));
}

// A width that is no multiple of 4 is where unpadded rows shear the picture.
TEST(BmpFile, FfmpegReadsTheSamePixelsBack) {
    if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    // Width 358 leaves 2 padding bytes per row; width 4 leaves none.
    for (const int width : {358, 4}) {
        SCOPED_TRACE(width);
        const int height = 288;
        TempFolder folder;
        const std::vector<uint8_t> bgr = Pattern(width, height);
        ASSERT_TRUE(BmpFile::Write((folder / "p.bmp").string(), bgr.data(), width, height));
        // Paths are single-quoted so the shell passes them whole.
        const std::string command = "ffmpeg -v error -i '" + (folder / "p.bmp").string() +
                                    "' -f rawvideo -pix_fmt bgr24 '" + (folder / "p.raw").string() +
                                    "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::vector<uint8_t> raw = ReadAll(folder / "p.raw");
        ASSERT_EQ(raw.size(), bgr.size());
        // ffmpeg gives the top row first.
        const size_t rowBytes = static_cast<size_t>(width) * 3;
        for (int row = 0; row < height; ++row) {
            // The pattern is stored bottom row first, so the row at top position row sits at
            // height - 1 - row.
            const auto* stored = &bgr[rowBytes * (height - 1 - row)];
            ASSERT_TRUE(std::equal(stored, stored + rowBytes, &raw[rowBytes * row])) << row;
        }
    }
}

}  // namespace
}  // namespace tv
