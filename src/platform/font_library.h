// One character of an installed font rendered at a size as a one-bit bitmap, with the
// metrics the text renderers place it by. FreeType renders; no caller sees it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/font_list.h"

namespace vela::platform {

// What a glyph is asked for with: the font's size as the text font is made (the width of a
// single-byte character and the cell height, both pixels), and how the character stands.
struct GlyphRequest {
    uint16_t code = 0;      // the code page 932 character: a byte, or lead byte << 8 | trail byte
    int32_t width = 0;      // pixels of a single-byte character's advance; 0: as wide as the height asks
    int32_t height = 0;     // pixels of the cell, ascent plus descent
    // A double-byte character of vertical text: the vertical-writing form of the character
    // (where the font has one) standing upright in a cell whose width comes from `height` and
    // whose height from `width` · 2, its metrics those of the vertical-writing font turned
    // back by 90°.
    bool turned = false;
    // For renderers that count subsamples of a glyph several times larger: one sweep of the
    // rasterizer, without the second that keeps strokes thinner than a pixel from dropping out
    // (at such sizes none is that thin, and the sweep costs half the time).
    bool oversampled = false;
};

// A rendered glyph: rows top first, `rowBytes` apart, the leftmost pixel in the most
// significant bit. `originX`, `originY`: the bitmap's top-left corner from the character's
// origin (y upwards); `ascent`: the font's ascent in pixels. An empty glyph has no rows.
struct GlyphImage {
    int32_t width = 0;
    int32_t rows = 0;
    int32_t rowBytes = 0;
    const uint8_t* bits = nullptr;  // valid until the next render
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t ascent = 0;
    int32_t advance = 0;  // pixels the pen moves on after the character (0 without a glyph)
};

// Renders glyphs of the installed fonts. Font files are opened once and kept open; the
// library starts FreeType at its first render, so making one costs nothing.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the font cannot be opened or the size cannot be made. A character the font
    // has no glyph for, or one whose glyph is blank, gives an empty image.
    bool render(const InstalledFont& font, const GlyphRequest& request, GlyphImage& image);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vela::platform
