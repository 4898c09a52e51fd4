// Glyphs kept once rendered, in the form the renderers draw them from and already placed in
// their character cell: a glyph is drawn the same from the cache as when it is made anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/font_library.h"

namespace vela {

// The oversampled renderers work on glyphs this many times larger in both directions.
constexpr int32_t kOversampling = 8;
// Empty blocks around an oversampled glyph's grid, so that the outlined renderer's 4 × 4
// neighbourhood of any pixel it processes lies inside the grid.
constexpr int32_t kGridMargin = 3;
// When the kept glyphs pass this many bytes the cache starts afresh.
constexpr size_t kGlyphCacheBytes = size_t{64} << 20;

// What a glyph is made with: the font, the character, the text font's size and whether the
// glyph is the oversampled one.
struct GlyphKey {
    int32_t font = 0;  // the cache's number of the font file and face
    uint16_t code = 0;
    bool turned = false;
    bool oversampled = false;
    int32_t width = 0;   // of the 1× text font
    int32_t height = 0;
    int32_t cell = 0;    // the vertical text's cell size (its glyphs are placed by it)
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& key) const;
};

// The outlined renderer's body and outline coverage (body | outline << 8, before any alpha
// scaling) of every pixel it processes for one neighbourhood code, made at its first use.
struct OutlineCoverage {
    bool made = false;
    uint32_t code = 0;
    std::vector<uint16_t> pairs;
};

// A glyph placed in its cell: `left`, `top` are the pixel offsets of its first column and row
// from the cell's top-left corner.
struct CachedGlyph {
    int32_t left = 0;
    int32_t top = 0;
    int32_t columns = 0;  // pixels across (oversampled: blocks, margins included)
    int32_t rows = 0;
    // 1×: the one-bit bitmap, `rowBytes` a row, most significant bit leftmost.
    int32_t rowBytes = 0;
    std::vector<uint8_t> bits;
    // Oversampled: one 64-bit block of 8 × 8 subsamples a pixel, rows of `columns`; bit
    // 8·r + c is subsample row r, column c. The first and last kGridMargin rows and columns
    // are empty, and `left`/`top` name the first pixel inside the margins.
    std::vector<uint64_t> blocks;
    OutlineCoverage outline;
    bool empty() const { return columns == 0 || rows == 0; }
};

struct GlyphCache {
    std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> glyphs;
    std::vector<std::pair<std::string, int32_t>> fonts;  // file and face of each font number
    size_t bytes = 0;
};

// The cache's number for a font (given once, kept for the run).
int32_t fontNumber(GlyphCache& cache, const platform::InstalledFont& font);

// The glyph of `key`, rendered from `font` on its first use.
CachedGlyph& cachedGlyph(GlyphCache& cache, platform::FontLibrary& library,
                               const platform::InstalledFont& font, const GlyphKey& key);

}  // namespace vela
