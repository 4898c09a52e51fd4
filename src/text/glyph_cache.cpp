#include "text/glyph_cache.h"

#include <algorithm>
#include <functional>

namespace vela {

namespace {

// Where a glyph bitmap's top-left corner lies from its cell's top-left corner: below the
// ascent line by the glyph's height above the baseline; a turned glyph from the vertical
// font's metrics, its ascent taken back from the cell's far side.
struct BitmapCorner {
    int32_t x = 0;
    int32_t y = 0;
};

BitmapCorner cornerInCell(const platform::GlyphImage& image, bool turned, int32_t cell) {
    if (turned) return {image.originX - image.ascent + cell, -image.originY};
    return {image.originX, image.ascent - image.originY};
}

// Floor division by the oversampling (corners may lie left of or above the cell).
int32_t blockOf(int32_t subsample) {
    return subsample >= 0 ? subsample / kOversampling : -((-subsample + kOversampling - 1) / kOversampling);
}

void keepOneBit(const platform::GlyphImage& image, BitmapCorner corner, CachedGlyph& glyph) {
    glyph.left = corner.x;
    glyph.top = corner.y;
    glyph.columns = image.width;
    glyph.rows = image.rows;
    glyph.rowBytes = (image.width + 7) / 8;
    glyph.bits.resize(static_cast<size_t>(glyph.rowBytes) * static_cast<size_t>(image.rows));
    for (int32_t row = 0; row < image.rows; ++row) {
        const uint8_t* source = image.bits + static_cast<ptrdiff_t>(row) * image.rowBytes;
        std::copy(source, source + glyph.rowBytes, glyph.bits.begin() + static_cast<ptrdiff_t>(row) * glyph.rowBytes);
    }
}

// The subsamples of the oversampled bitmap gathered into one block per output pixel. The
// block grid is aligned on the cell, so a glyph keeps its position to an eighth of a pixel.
void keepBlocks(const platform::GlyphImage& image, BitmapCorner corner, CachedGlyph& glyph) {
    int32_t firstColumn = blockOf(corner.x);
    int32_t firstRow = blockOf(corner.y);
    int32_t shiftX = corner.x - firstColumn * kOversampling;  // 0-7 subsamples before the bitmap
    int32_t shiftY = corner.y - firstRow * kOversampling;
    int32_t inner = (shiftX + image.width + kOversampling - 1) / kOversampling;
    int32_t innerRows = (shiftY + image.rows + kOversampling - 1) / kOversampling;
    glyph.left = firstColumn;
    glyph.top = firstRow;
    glyph.columns = inner + 2 * kGridMargin;
    glyph.rows = innerRows + 2 * kGridMargin;
    glyph.blocks.assign(static_cast<size_t>(glyph.columns) * static_cast<size_t>(glyph.rows), 0);
    int32_t usedBytes = std::min(image.rowBytes, (image.width + 7) / 8);
    for (int32_t row = 0; row < image.rows; ++row) {
        const uint8_t* bits = image.bits + static_cast<ptrdiff_t>(row) * image.rowBytes;
        int32_t subRow = shiftY + row;
        uint64_t* blocks = glyph.blocks.data() +
                           static_cast<ptrdiff_t>(subRow / kOversampling + kGridMargin) * glyph.columns + kGridMargin;
        int bitRow = (subRow % kOversampling) * kOversampling;
        for (int32_t column = 0; column < inner; ++column) {
            // The subsamples of this block: the last shiftX bits of the previous byte, then
            // the first 8 - shiftX of this one.
            uint32_t previous = column >= 1 && column - 1 < usedBytes ? bits[column - 1] : 0;
            uint32_t current = column < usedBytes ? bits[column] : 0;
            uint32_t byte = ((previous << 8 | current) >> shiftX) & 0xFF;
            blocks[column] |= uint64_t{byte} << bitRow;
        }
    }
}

// Counted with the outline coverage an oversampled glyph may get.
size_t glyphBytes(const CachedGlyph& glyph) {
    return sizeof glyph + sizeof(GlyphKey) + glyph.bits.size() + glyph.blocks.size() * (sizeof(uint64_t) + sizeof(uint16_t));
}

}  // namespace

size_t GlyphKeyHash::operator()(const GlyphKey& key) const {
    uint64_t packed = uint64_t{static_cast<uint32_t>(key.font)} << 40 ^ uint64_t{key.code} << 24 ^
                      uint64_t{key.turned} << 17 ^ uint64_t{key.oversampled} << 16;
    uint64_t size = uint64_t{static_cast<uint32_t>(key.width)} * 0x9E3779B97F4A7C15ull ^
                    uint64_t{static_cast<uint32_t>(key.height)} << 32 ^ uint64_t{static_cast<uint32_t>(key.cell)} << 8;
    return std::hash<uint64_t>{}(packed ^ size);
}

int32_t fontNumber(GlyphCache& cache, const platform::InstalledFont& font) {
    std::pair<std::string, int32_t> identity{font.file, font.faceIndex};
    auto known = std::find(cache.fonts.begin(), cache.fonts.end(), identity);
    if (known != cache.fonts.end()) return static_cast<int32_t>(known - cache.fonts.begin());
    cache.fonts.push_back(std::move(identity));
    return static_cast<int32_t>(cache.fonts.size() - 1);
}

CachedGlyph& cachedGlyph(GlyphCache& cache, platform::FontLibrary& library,
                         const platform::InstalledFont& font, const GlyphKey& key) {
    auto found = cache.glyphs.find(key);
    if (found != cache.glyphs.end()) return found->second;
    int32_t scale = key.oversampled ? kOversampling : 1;
    platform::GlyphRequest request;
    request.code = key.code;
    request.width = key.width * scale;
    request.height = key.height * scale;
    request.turned = key.turned;
    request.oversampled = key.oversampled;
    platform::GlyphImage image;
    CachedGlyph glyph;
    if (library.render(font, request, image) && image.rows > 0 && image.width > 0) {
        BitmapCorner corner = cornerInCell(image, key.turned, key.cell * scale);
        if (key.oversampled) {
            keepBlocks(image, corner, glyph);
        } else {
            keepOneBit(image, corner, glyph);
        }
    }
    if (cache.bytes + glyphBytes(glyph) > kGlyphCacheBytes) {
        cache.glyphs.clear();
        cache.bytes = 0;
    }
    cache.bytes += glyphBytes(glyph);
    return cache.glyphs.emplace(key, std::move(glyph)).first->second;
}

}  // namespace vela
