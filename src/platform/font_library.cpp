#include "platform/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/font_code_page.h"
#include "platform/font_vertical_forms.h"

namespace vela::platform {

namespace {

// The largest cell side, in pixels, a glyph is rendered at: the oversampled text of the
// renderers at 8 times a 1024-pixel font. Larger requests draw nothing.
constexpr double kMaxFontPixels = 8192.0;
constexpr char32_t kHalfWidthProbe = U'0';  // a single-byte character: its advance is the font's width
constexpr double kFixedOne = 65536.0;       // 1.0 in 16.16
constexpr double kSubpixels = 64.0;         // 26.6 units a pixel
constexpr double kHighPrecisionBelow = 24;  // pixels a font's em: smaller glyphs are swept at high precision

// A font file's face, opened once. Metrics in font units.
struct OpenFace {
    FT_Face face = nullptr;
    std::unordered_map<uint32_t, uint32_t> verticalForms;
    double ascent = 0;       // above the baseline
    double descent = 0;      // below it, positive
    double halfAdvance = 0;  // advance of a single-byte character
};

int32_t roundPixels(double pixels) { return static_cast<int32_t>(std::lround(pixels)); }

}  // namespace

struct FontLibrary::Impl {
    FT_Library library = nullptr;
    bool started = false;
    CodePageTable codes;
    std::map<std::pair<std::string, int32_t>, OpenFace> faces;  // a face that failed to open has none

    ~Impl() {
        for (auto& [key, open] : faces) {
            if (open.face) FT_Done_Face(open.face);
        }
        if (library) FT_Done_FreeType(library);
    }

    OpenFace* face(const InstalledFont& font) {
        if (!started) {
            started = true;
            if (FT_Init_FreeType(&library) != 0) library = nullptr;
        }
        if (!library) return nullptr;
        auto [place, added] = faces.try_emplace({font.file, font.faceIndex});
        OpenFace& open = place->second;
        if (added) openFace(font, open);
        return open.face ? &open : nullptr;
    }

    void openFace(const InstalledFont& font, OpenFace& open) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, font.file.c_str(), font.faceIndex, &face) != 0) return;
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->ascender - face->descender <= 0) {
            FT_Done_Face(face);
            return;
        }
        open.face = face;
        open.ascent = face->ascender;
        open.descent = -face->descender;
        open.halfAdvance = face->units_per_EM / 2.0;
        FT_UInt probe = FT_Get_Char_Index(face, kHalfWidthProbe);
        if (probe != 0 && FT_Load_Glyph(face, probe, FT_LOAD_NO_SCALE) == 0 && face->glyph->advance.x > 0) {
            open.halfAdvance = static_cast<double>(face->glyph->advance.x);
        }
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) == 0 && length > 0) {
            std::vector<uint8_t> gsub(length);
            if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, gsub.data(), &length) == 0) {
                open.verticalForms = readVerticalForms(gsub);
            }
        }
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

bool FontLibrary::render(const InstalledFont& font, const GlyphRequest& request, GlyphImage& image) {
    image = GlyphImage{};
    OpenFace* open = impl_->face(font);
    if (!open || request.height <= 0) return false;
    // Font units to pixels as the text font is made: the cell height over ascent and descent,
    // the width over a single-byte character's advance (no width: the height's scale).
    double heightScale = request.height / (open->ascent + open->descent);
    double widthScale = request.width == 0 ? heightScale : std::abs(request.width) / open->halfAdvance;
    // A turned glyph stands in the vertical font's cell turned back: across it the font's
    // height scale, along it the width scale.
    double acrossScale = request.turned ? heightScale : widthScale;
    double alongScale = request.turned ? widthScale : heightScale;
    image.ascent = roundPixels(open->ascent * heightScale);
    if (acrossScale * open->halfAdvance * 2 > kMaxFontPixels || alongScale * (open->ascent + open->descent) > kMaxFontPixels) {
        return false;
    }

    char32_t point = impl_->codes.codePoint(request.code);
    FT_UInt glyph = point == kNoCodePoint ? 0 : FT_Get_Char_Index(open->face, point);
    if (glyph == 0) return true;  // no glyph: nothing to draw
    if (request.turned) {
        auto form = open->verticalForms.find(glyph);
        if (form != open->verticalForms.end()) glyph = form->second;
    }
    FT_GlyphSlot slot = open->face->glyph;
    if (FT_Load_Glyph(open->face, glyph, FT_LOAD_NO_SCALE) != 0) return true;
    image.advance = roundPixels(static_cast<double>(slot->advance.x) * acrossScale);  // font units before scaling
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return true;
    FT_Matrix scale{static_cast<FT_Fixed>(std::lround(acrossScale * kSubpixels * kFixedOne)), 0, 0,
                    static_cast<FT_Fixed>(std::lround(alongScale * kSubpixels * kFixedOne))};
    FT_Outline_Transform(&slot->outline, &scale);
    if (request.oversampled) {
        slot->outline.flags |= FT_OUTLINE_SINGLE_PASS;
    } else if (alongScale * open->face->units_per_EM < kHighPrecisionBelow) {
        slot->outline.flags |= FT_OUTLINE_HIGH_PRECISION;  // as FreeType's own loader does for small sizes
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO ||
        slot->bitmap.rows == 0 || slot->bitmap.width == 0 || slot->bitmap.pitch <= 0) {
        return true;
    }
    image.width = static_cast<int32_t>(slot->bitmap.width);
    image.rows = static_cast<int32_t>(slot->bitmap.rows);
    image.rowBytes = slot->bitmap.pitch;
    image.bits = slot->bitmap.buffer;
    image.originX = slot->bitmap_left;
    image.originY = slot->bitmap_top;
    if (request.turned) {
        // The vertical font holds the character turned a quarter to the left in its cell;
        // turned back, it stands with its top on the baseline and its left side the descent's
        // width left of the origin.
        image.originX -= roundPixels(open->descent * acrossScale);
        image.originY -= roundPixels(open->ascent * alongScale);
    }
    return true;
}

}  // namespace vela::platform
