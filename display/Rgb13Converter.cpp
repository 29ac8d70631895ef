/*
 * Converts 4:2:0 YUV pictures to 24-bit BGR or 32-bit BGRA using per-value tables of 13-bit
 * fixed-point terms, two picture rows and their shared chroma row at a time. Convert handles the
 * null checks, bottom-up output and row pairing. On x86 with AVX2 present, a vector routine
 * converts 16-column blocks first, and the scalar table loop finishes the remaining columns. Both
 * paths add the same integer terms and shift right by 13 before clamping, so their outputs match.
 */
#include "display/Rgb13Converter.h"

#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Marks builds where the AVX2 routine is compiled; whether the CPU has AVX2 is still checked at
// run time.
#define TV_HAVE_AVX2_PATH 1
#endif

namespace tv {

namespace {

inline uint8_t Clamp(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

#ifdef TV_HAVE_AVX2_PATH

// The same integer arithmetic as the tables, 16 pixels of two rows at a time: each product
// pair is formed exactly with a 16-bit multiply-add into 32 bits, shifted arithmetically, and
// saturated to 0..255 by the final packs. Returns the number of columns done.
template <int Bytes>
__attribute__((target("avx2"))) int RowPairAvx2(const uint8_t* y0, const uint8_t* y1,
                                                const uint8_t* u, const uint8_t* v, uint8_t* d0,
                                                uint8_t* d1, int width) {
    const __m256i yCoef = _mm256_set1_epi32(9535);                 // (9535, 0)
    const __m256i bCoef = _mm256_set1_epi32(16531);                // (16531, 0)
    const __m256i rCoef = _mm256_set1_epi32(13074);                // (13074, 0)
    // Packs -3203 in the low 16 bits and -6660 in the high 16 bits, so one multiply-add over an
    // interleaved (u, v) pair yields -(3203u + 6660v), the green chroma term.
    const __m256i gCoef = _mm256_set1_epi32(static_cast<int32_t>(  // (-3203, -6660)
        (static_cast<uint32_t>(static_cast<uint16_t>(-6660)) << 16) |
        static_cast<uint16_t>(-3203)));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i y16 = _mm256_set1_epi16(16);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m256i alpha = _mm256_set1_epi16(255);
    // In each 128-bit lane, keeps bytes 0-2, 4-6, 8-10 and 12-14, dropping each alpha byte, and
    // zeroes the last four.
    const __m256i compact =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Three-byte output stores 4 bytes past each block: keep 2 pixels of room before the end.
    const int limit = Bytes == 4 ? width - 16 : width - 18;
    int x = 0;
    for (; x <= limit; x += 16) {
        // Eight chroma samples cover the 16 columns. Each is duplicated below so that neighbouring
        // pixel pairs share it, with pixels 0-7 in the low lane and 8-15 in the high lane.
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
        const __m128i uw = _mm_sub_epi16(_mm_cvtepu8_epi16(u8), c128);
        const __m128i vw = _mm_sub_epi16(_mm_cvtepu8_epi16(v8), c128);
        const __m256i ud = _mm256_set_m128i(_mm_unpackhi_epi16(uw, uw), _mm_unpacklo_epi16(uw, uw));
        const __m256i vd = _mm256_set_m128i(_mm_unpackhi_epi16(vw, vw), _mm_unpacklo_epi16(vw, vw));
        // Chroma terms per pixel, in the pixel order [0-3 | 8-11] and [4-7 | 12-15].
        const __m256i bLo = _mm256_madd_epi16(_mm256_unpacklo_epi16(ud, zero), bCoef);
        const __m256i bHi = _mm256_madd_epi16(_mm256_unpackhi_epi16(ud, zero), bCoef);
        const __m256i rLo = _mm256_madd_epi16(_mm256_unpacklo_epi16(vd, zero), rCoef);
        const __m256i rHi = _mm256_madd_epi16(_mm256_unpackhi_epi16(vd, zero), rCoef);
        // Interleaving u with v forms the (u, v) pairs that gCoef expects.
        const __m256i gLo = _mm256_madd_epi16(_mm256_unpacklo_epi16(ud, vd), gCoef);
        const __m256i gHi = _mm256_madd_epi16(_mm256_unpackhi_epi16(ud, vd), gCoef);
        const uint8_t* rows[2] = {y0, y1};
        uint8_t* outs[2] = {d0, d1};
        for (int r = 0; r < 2; ++r) {
            const __m128i yb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + x));
            // Y minus 16, times 9535, matches the y_ table entry for that sample.
            const __m256i yw = _mm256_sub_epi16(_mm256_cvtepu8_epi16(yb), y16);
            const __m256i tLo = _mm256_madd_epi16(_mm256_unpacklo_epi16(yw, zero), yCoef);
            const __m256i tHi = _mm256_madd_epi16(_mm256_unpackhi_epi16(yw, zero), yCoef);
            const __m256i b = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(tLo, bLo), 13),
                                                 _mm256_srai_epi32(_mm256_add_epi32(tHi, bHi), 13));
            const __m256i g = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(tLo, gLo), 13),
                                                 _mm256_srai_epi32(_mm256_add_epi32(tHi, gHi), 13));
            const __m256i red =
                _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(tLo, rLo), 13),
                                   _mm256_srai_epi32(_mm256_add_epi32(tHi, rHi), 13));
            // b, g, red hold 16 pixels in order; saturate to bytes and interleave.
            const __m256i br = _mm256_packus_epi16(b, red);    // [B0-7 R0-7 | B8-15 R8-15]
            const __m256i ga = _mm256_packus_epi16(g, alpha);  // [G0-7 FF   | G8-15 FF  ]
            const __m256i bg = _mm256_unpacklo_epi8(br, ga);   // B G pairs
            const __m256i ra = _mm256_unpackhi_epi8(br, ga);   // R A pairs
            const __m256i p0 = _mm256_unpacklo_epi16(bg, ra);  // pixels [0-3 | 8-11]
            const __m256i p1 = _mm256_unpackhi_epi16(bg, ra);  // pixels [4-7 | 12-15]
            // Gathers pixels 0-7 into first and 8-15 into second, undoing the per-lane order of p0
            // and p1.
            const __m256i first = _mm256_permute2x128_si256(p0, p1, 0x20);
            const __m256i second = _mm256_permute2x128_si256(p0, p1, 0x31);
            uint8_t* out = outs[r] + static_cast<long>(x) * Bytes;
            if constexpr (Bytes == 4) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), first);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), second);
            } else {
                const __m256i c0 = _mm256_shuffle_epi8(first, compact);
                const __m256i c1 = _mm256_shuffle_epi8(second, compact);
                // Each 16-byte store carries 12 pixel bytes and four zero bytes that the next
                // store overwrites. The last store writes four bytes past the block's 48, and the
                // limit leaves room for them.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(c0));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12),
                                 _mm256_extracti128_si256(c0, 1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_castsi256_si128(c1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 36),
                                 _mm256_extracti128_si256(c1, 1));
            }
        }
    }
    // x is a multiple of 16, or 0 when the width is below one block.
    return x;
}

bool HaveAvx2() {
    // Probed once; the static keeps the answer for later calls.
    static const bool have = __builtin_cpu_supports("avx2") != 0;
    return have;
}

#endif

}  // namespace

const Rgb13Converter& Rgb13Converter::Instance() {
    // Constructed on the first call; C++ guarantees that this construction runs once even when
    // first calls are concurrent.
    static const Rgb13Converter converter;
    return converter;
}

Rgb13Converter::Rgb13Converter() {
    for (int i = 0; i < 256; ++i) {
        // Each table holds the term for one sample value in units of 1/8192, matching the later
        // shift by 13. For example, y_[16] is 0, and every chroma table is 0 at 128.
        y_[i] = 9535 * (i - 16);
        vr_[i] = 13074 * (i - 128);
        ug_[i] = 3203 * (i - 128);
        vg_[i] = 6660 * (i - 128);
        ub_[i] = 16531 * (i - 128);
    }
}

// With y 235 and u = v = 128, every chroma term is 0, so each channel is 9535 * 219 = 2088165 >>
// 13 = 254. With y 16 and the same chroma, the result is black.
void Rgb13Converter::Pixel(uint8_t y, uint8_t u, uint8_t v, uint8_t out[3]) const {
    const int32_t yt = y_[y];
    out[0] = Clamp((yt + ub_[u]) >> 13);
    out[1] = Clamp((yt - (ug_[u] + vg_[v])) >> 13);
    out[2] = Clamp((yt + vr_[v]) >> 13);
}

template <int Bytes>
void Rgb13Converter::Convert(uint8_t* dst, long dstStride, const uint8_t* y, const uint8_t* u,
                             const uint8_t* v, int yStride, int uvStride, int width,
                             int height) const {
    if (dst == nullptr || y == nullptr || u == nullptr || v == nullptr || width <= 0 ||
        height == 0) {
        return;
    }
    const bool flip = height < 0;
    const int rows = std::abs(height);
    if (flip) {
        // Starts at the last row and steps upward: with 4 rows 12 bytes apart, row 0 goes to
        // offset 36 and the stride becomes -12.
        dst += dstStride * (rows - 1);
        dstStride = -dstStride;
    }
    const int blocks = width / 2;
    // Rows are handled in pairs that share one chroma row; with 5 rows, rows 0-3 are written and
    // row 4 is not.
    for (int row = 0; row + 1 < rows; row += 2) {
        const uint8_t* y0 = y + static_cast<long>(row) * yStride;
        const uint8_t* y1 = y0 + yStride;
        const uint8_t* ur = u + static_cast<long>(row / 2) * uvStride;
        const uint8_t* vr = v + static_cast<long>(row / 2) * uvStride;
        uint8_t* d0 = dst + dstStride * row;
        uint8_t* d1 = d0 + dstStride;
        int first = 0;
#ifdef TV_HAVE_AVX2_PATH
        if (HaveAvx2()) {
            // Passing the even width keeps the vector routine off a trailing odd column. Its
            // column count, halved, is the first chroma block left for the scalar loop.
            first = RowPairAvx2<Bytes>(y0, y1, ur, vr, d0, d1, 2 * blocks) / 2;
        }
#endif
        for (long b = first; b < blocks; ++b) {
            // One u and one v sample serve the 2 x 2 block at columns 2b and 2b + 1 of both rows;
            // green subtracts both chroma terms, as in Pixel.
            const int32_t ub = ub_[ur[b]];
            const int32_t g = ug_[ur[b]] + vg_[vr[b]];
            const int32_t r = vr_[vr[b]];
            const int32_t t[4] = {y_[y0[2 * b]], y_[y0[2 * b + 1]], y_[y1[2 * b]],
                                  y_[y1[2 * b + 1]]};
            uint8_t* p[4] = {d0 + 2 * b * Bytes, d0 + (2 * b + 1) * Bytes, d1 + 2 * b * Bytes,
                             d1 + (2 * b + 1) * Bytes};
            for (int k = 0; k < 4; ++k) {
                p[k][0] = Clamp((t[k] + ub) >> 13);
                p[k][1] = Clamp((t[k] - g) >> 13);
                p[k][2] = Clamp((t[k] + r) >> 13);
                if constexpr (Bytes == 4) {
                    p[k][3] = 0xFF;
                }
            }
        }
    }
}

void Rgb13Converter::ToBgr24(uint8_t* dst, int rowLength, const uint8_t* y, const uint8_t* u,
                             const uint8_t* v, int yStride, int uvStride, int width,
                             int height) const {
    // rowLength counts pixels, so the byte stride is three times it.
    Convert<3>(dst, 3L * rowLength, y, u, v, yStride, uvStride, width, height);
}

void Rgb13Converter::ToBgra32(uint8_t* dst, int dstStride, const uint8_t* y, const uint8_t* u,
                              const uint8_t* v, int yStride, int uvStride, int width,
                              int height) const {
    Convert<4>(dst, dstStride, y, u, v, yStride, uvStride, width, height);
}

}  // namespace tv
