/*
 * Resolves a fontconfig pattern to a font file and face index, opens it with FreeType sized so the
 * requested pixel height spans the ascender-to-descender range, and blends rendered glyphs into a
 * BGRA canvas. The private Impl owns the FreeType library and face, and any construction failure
 * leaves the face null so that Valid is false and both drawing methods draw nothing. DrawEntry
 * splits an overlay entry at line feeds and calls DrawLine once per line, stepping down by the
 * line height. DrawLine decodes UTF-8 one code point at a time and advances a pen along the
 * baseline.
 */
#include "display/FontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace tv {

namespace {

// fontconfig's default configuration is shared by the process; matching is serialised.
std::mutex& FontconfigMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns the best match's file path and face index under the shared lock; false when fontconfig
// cannot start, the pattern does not parse, or the match has no file.
bool FindFont(const std::string& pattern, std::string& file, int& index) {
    std::lock_guard lock(FontconfigMutex());
    if (FcInit() == FcFalse) {
        return false;
    }
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat == nullptr) {
        return false;
    }
    // Configured and default substitutions have to fill the pattern before matching, otherwise the
    // match sees only the properties spelled out in the pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (match == nullptr) {
        return false;
    }
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        // A file holding several faces names one by FC_INDEX; a match without it means the first
        // face, 0.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
            index = 0;
        }
    }
    FcPatternDestroy(match);
    return found;
}

// Next code point of UTF-8 text; malformed bytes count as themselves.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    // For "é", bytes 0xC3 0xA9: the lead byte gives extra 1 and cp 0x03, then (0x03 << 6) | 0x29 =
    // 0xE9. A lone 0x80 is below 0xC0, so it takes no continuation bytes and comes back as 0x80.
    const auto c = static_cast<unsigned char>(text[pos++]);
    int extra = 0;
    char32_t cp = c;
    if (c >= 0xF0 && c < 0xF8) {
        extra = 3;
        cp = c & 0x07;
    } else if (c >= 0xE0) {
        // Lead bytes 0xF8 to 0xFF fall into this branch with no continuation bytes and are
        // returned unchanged.
        extra = c < 0xF0 ? 2 : 0;
        cp = extra != 0 ? (c & 0x0F) : c;
    } else if (c >= 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    }
    // A sequence cut off by the end of the text yields just the lead byte; pos already points past
    // it, so the next call starts at the following byte.
    if (pos + extra > text.size()) {
        return c;
    }
    for (int i = 0; i < extra; ++i) {
        const auto n = static_cast<unsigned char>(text[pos]);
        if ((n & 0xC0) != 0x80) {
            // On a byte that does not continue the sequence, pos stays on that byte so it is
            // decoded again as the start of the next code point.
            return c;
        }
        cp = (cp << 6) | (n & 0x3F);
        ++pos;
    }
    return cp;
}

}  // namespace

struct FontRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int lineHeight = 0;
    int ascender = 0;

    // The face belongs to the library, so it is released first.
    ~Impl() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

FontRenderer::FontRenderer(const std::string& pattern, int pixelHeight, int pixelWidth)
    : impl_(std::make_unique<Impl>()) {
    std::string file;
    int index = 0;
    // An empty pattern falls back to "DejaVu Sans"; with no match the constructor returns with no
    // library and no face.
    if (!FindFont(pattern.empty() ? std::string("DejaVu Sans") : pattern, file, index)) {
        return;
    }
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        return;
    }
    if (FT_New_Face(impl_->library, file.c_str(), index, &impl_->face) != 0) {
        impl_->face = nullptr;
        return;
    }
    FT_Face face = impl_->face;
    const int height = pixelHeight > 0 ? pixelHeight : kDefaultPixelHeight;
    // The requested height is the whole cell (ascender to descender), as a window font's is.
    int em = height;
    if (FT_IS_SCALABLE(face) && face->ascender - face->descender > 0) {
        // Converts the cell height into an em size. Example: height 16, units_per_EM 2048,
        // ascender 1901, descender -483 gives 16 * 2048 / 2384 = 13 after integer division.
        em = height * face->units_per_EM / (face->ascender - face->descender);
    }
    // The requested width is an average character width, about half an em.
    const int emWidth = pixelWidth > 0 ? pixelWidth * 2 : 0;
    // A width of 0 tells FreeType to use the height for both dimensions; a rejected size closes
    // the face, so the renderer is invalid.
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(emWidth), static_cast<FT_UInt>(em)) != 0) {
        FT_Done_Face(face);
        impl_->face = nullptr;
        return;
    }
    // Size metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels.
    impl_->ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    impl_->lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    // Falls back to the requested height when the face reports no line height.
    if (impl_->lineHeight <= 0) {
        impl_->lineHeight = height;
    }
}

FontRenderer::~FontRenderer() = default;

bool FontRenderer::Valid() const {
    return impl_->face != nullptr;
}

int FontRenderer::LineHeight() const {
    return impl_->lineHeight;
}

int FontRenderer::DrawLine(BgraCanvas& canvas, int x, int top, std::string_view text,
                           COLORREF colour) {
    FT_Face face = impl_->face;
    if (face == nullptr || canvas.pixels == nullptr) {
        return 0;
    }
    // COLORREF holds red in the low byte, then green, then blue.
    const uint8_t red = colour & 0xFF;
    const uint8_t green = (colour >> 8) & 0xFF;
    const uint8_t blue = (colour >> 16) & 0xFF;
    const int baseline = top + impl_->ascender;
    int penX = x;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = NextCodePoint(text, pos);
        // Carriage returns are dropped, so CRLF text draws like LF text.
        if (cp == '\r') {
            continue;
        }
        // A character that cannot be loaded is skipped without advancing the pen.
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int gx = penX + g->bitmap_left;
        // bitmap_top is measured upwards from the baseline, so the bitmap's first row lies that
        // far above it.
        const int gy = baseline - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int py = gy + static_cast<int>(row);
            if (py < 0 || py >= canvas.height) {
                continue;
            }
            const uint8_t* src = bm.buffer + static_cast<long>(row) * bm.pitch;
            uint8_t* dst = canvas.pixels + static_cast<long>(py) * canvas.stride;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int px = gx + static_cast<int>(col);
                const unsigned a = src[col];
                // Pixels outside the canvas and fully transparent coverage are skipped; the source
                // row pointer still advances by pitch for each row.
                if (px < 0 || px >= canvas.width || a == 0) {
                    continue;
                }
                uint8_t* p = dst + 4L * px;
                // Blends toward the text colour by coverage a/255; for example, a = 128 over 0
                // with blue 255 gives 128.
                p[0] = static_cast<uint8_t>((p[0] * (255 - a) + blue * a) / 255);
                p[1] = static_cast<uint8_t>((p[1] * (255 - a) + green * a) / 255);
                p[2] = static_cast<uint8_t>((p[2] * (255 - a) + red * a) / 255);
                // The alpha channel keeps the highest coverage seen, so overlapping glyphs never
                // lower it.
                if (canvas.coverageInAlpha && a > p[3]) {
                    p[3] = static_cast<uint8_t>(a);
                }
            }
        }
        // The advance is in 26.6 units as well.
        penX += static_cast<int>(g->advance.x >> 6);
    }
    return penX - x;
}

void FontRenderer::DrawEntry(BgraCanvas& canvas, const OsdEntry& entry) {
    const std::string_view text(entry.text.data());
    if (text.empty() || !Valid()) {
        return;
    }
    // With anchor 1, y counts up from the bottom edge: on a 480-row canvas, y = 40 puts the first
    // line's top at row 440.
    int top = entry.anchor == 1 ? canvas.height - entry.y : entry.y;
    size_t start = 0;
    // After the last segment, start becomes size + 1, which ends the loop. Text ending in a line
    // feed therefore draws a final empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        DrawLine(canvas, entry.x, top, text.substr(start, end - start), entry.colour);
        top += impl_->lineHeight;
        start = end + 1;
    }
}

}  // namespace tv
