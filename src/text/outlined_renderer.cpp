// The outlined renderer: for each pixel the subsample blocks of the neighbours the code
// selects are joined, the body's and the outline's; the body covers what its union sets, the
// outline what its union sets beyond the body. Both mix in squared space over the background
// (or the frame's pixel); the area reaches one pixel beyond the glyph on every side. Over a
// frame with an alpha channel, with the frame as background, the text is laid onto the
// frame's colour and alpha by its combined coverage instead.
#include <array>
#include <bit>

#include "text/text_pixels.h"
#include "text/text_renderers.h"

namespace vela {

namespace {

constexpr int kNeighbourhoodSide = 4;
constexpr int kBodyBits = 16;
constexpr int kCoverageShift = 8;  // of the outline's coverage in a coverage pair

// A pixel without coverage mixed over the frame keeps its colour: the root of a square is exact.
constexpr bool rootsOfSquaresExact() {
    for (int32_t v = 0; v < 256; ++v) {
        if (isqrt(v * v) != v) return false;
    }
    return true;
}
static_assert(rootsOfSquaresExact());

// The grid offsets of the neighbours that `selection` (16 bits) picks.
struct Neighbours {
    std::array<ptrdiff_t, kBodyBits> offsets{};
    int count = 0;
};

Neighbours neighbours(uint32_t selection, int32_t gridColumns) {
    Neighbours picked;
    for (int n = 0; n < kBodyBits; ++n) {
        if (!(selection & (1u << n))) continue;
        int row = n / kNeighbourhoodSide, column = n % kNeighbourhoodSide;
        picked.offsets[static_cast<size_t>(picked.count++)] = static_cast<ptrdiff_t>(row - 2) * gridColumns + (column - 2);
    }
    return picked;
}

uint64_t joined(const uint64_t* block, const Neighbours& picked) {
    uint64_t bits = 0;
    for (int i = 0; i < picked.count; ++i) bits |= block[picked.offsets[static_cast<size_t>(i)]];
    return bits;
}

// The coverage pairs of the processed area (the glyph and one pixel around it), row by row.
void makeCoverage(CachedGlyph& glyph, uint32_t code, int32_t columns, int32_t rows) {
    Neighbours body = neighbours(code & 0xFFFF, glyph.columns);
    Neighbours outline = neighbours(code >> kBodyBits, glyph.columns);
    glyph.outline.pairs.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    uint16_t* pair = glyph.outline.pairs.data();
    for (int32_t row = 0; row < rows; ++row) {
        const uint64_t* blocks = glyph.blocks.data() + static_cast<ptrdiff_t>(row + kGridMargin - 1) * glyph.columns +
                                 (kGridMargin - 1);
        for (int32_t column = 0; column < columns; ++column) {
            uint64_t bodyBits = joined(blocks + column, body);
            uint64_t edgeBits = joined(blocks + column, outline) & ~bodyBits;
            *pair++ = static_cast<uint16_t>(std::popcount(bodyBits) | std::popcount(edgeBits) << kCoverageShift);
        }
    }
    glyph.outline.made = true;
    glyph.outline.code = code;
}

struct Coverages {
    int32_t body = 0;
    int32_t edge = 0;
};

// The mix of the frame's own pixel: body and outline over its colour, weighted by its alpha,
// which grows by the text's coverage. An opaque pixel mixes as it would without alpha.
void layOnto(uint8_t* pixel, const OutlineStyle& style, Coverages cover) {
    int32_t text = cover.body + cover.edge;
    if (text == 0) return;
    int64_t under = pixel[3];
    int64_t textWeight = int64_t{kOpaque} * text;
    int64_t pixelWeight = under * (kFullCoverage - text);
    int64_t total = textWeight + pixelWeight;
    for (int i = 0; i < 3; ++i) {
        int64_t fg = channelOf(style.colour, i), edge = channelOf(style.edge, i), own = pixel[i];
        int64_t squares = (fg * fg * cover.body + edge * edge * cover.edge) * kOpaque + own * own * pixelWeight;
        pixel[i] = static_cast<uint8_t>(isqrt(static_cast<int32_t>(squares / total)));
    }
    pixel[3] = static_cast<uint8_t>((total + kFullCoverage / 2) / kFullCoverage);
}

}  // namespace

void drawOutlinedGlyph(Frame& frame, CachedGlyph& glyph, int64_t cellX, int64_t cellY, const OutlineStyle& style) {
    if (glyph.empty() || !textDrawnInto(frame)) return;
    // The processed area: the glyph's pixels and one more on each side.
    int32_t columns = glyph.columns - 2 * kGridMargin + 2, rows = glyph.rows - 2 * kGridMargin + 2;
    int64_t x = cellX + glyph.left - 1, y = cellY + glyph.top - 1;
    ClippedArea area = clipArea(frame, x, y, columns, rows);
    if (area.empty()) return;
    if (!glyph.outline.made || glyph.outline.code != style.code) makeCoverage(glyph, style.code, columns, rows);
    int32_t pixelBytes = bytesPerPixel(frame);
    int channels = channelCount(frame);
    uint32_t bodyWeight = weightOf(style.colour), edgeWeight = weightOf(style.edge);
    bool opaque = bodyWeight == kOpaque;
    bool overFrame = style.background == kBlendOverFrame;
    bool ontoAlpha = overFrame && frame.hasAlpha && pixelBytes == 4;
    std::array<int32_t, 3> fgSquare{}, edgeSquare{}, backSquare{};
    for (int i = 0; i < channels; ++i) {
        fgSquare[static_cast<size_t>(i)] = channelOf(style.colour, i) * channelOf(style.colour, i);
        edgeSquare[static_cast<size_t>(i)] = channelOf(style.edge, i) * channelOf(style.edge, i);
        int32_t back = channelOf(static_cast<uint32_t>(style.background), i);
        backSquare[static_cast<size_t>(i)] = back * back;
    }
    for (int32_t row = area.firstRow; row < area.endRow; ++row) {
        const uint16_t* pairs = glyph.outline.pairs.data() + static_cast<ptrdiff_t>(row) * columns;
        uint8_t* pixel = pixelAddress(frame, static_cast<int32_t>(x + area.firstColumn), static_cast<int32_t>(y + row));
        for (int32_t column = area.firstColumn; column < area.endColumn; ++column, pixel += pixelBytes) {
            uint16_t pair = pairs[column];
            Coverages cover{scaledCoverage(pair & 0xFF, bodyWeight), scaledCoverage(pair >> kCoverageShift, edgeWeight)};
            if (ontoAlpha) {
                layOnto(pixel, style, cover);
                continue;
            }
            if (cover.body == kFullCoverage && opaque) {
                storeColour(pixel, pixelBytes, style.colour);
                continue;
            }
            if (cover.body != 0 || cover.edge != 0 || !overFrame) {
                for (int i = 0; i < channels; ++i) {
                    auto k = static_cast<size_t>(i);
                    int32_t square = overFrame ? pixel[i] * pixel[i] : backSquare[k];
                    int32_t mixed = ((fgSquare[k] - square) * cover.body + (edgeSquare[k] - square) * cover.edge) >> 6;
                    pixel[i] = static_cast<uint8_t>(isqrt(square + mixed));
                }
            }
            if (pixelBytes == 4) pixel[3] = 0xFF;
        }
    }
}

}  // namespace vela
