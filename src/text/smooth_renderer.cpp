// The smooth renderer: each pixel's coverage is the number of set subsamples of its 8 × 8
// block, scaled by the colour's alpha; covered pixels mix the colour over the background
// (or the frame's own pixel) in squared space. 32-bit pixels get the alpha byte 0.
#include <bit>

#include "text/text_pixels.h"
#include "text/text_renderers.h"

namespace vela {

void drawSmoothGlyph(Frame& frame, const CachedGlyph& glyph, int64_t cellX, int64_t cellY, uint32_t colour,
                     int32_t background) {
    if (glyph.empty() || !textDrawnInto(frame)) return;
    int32_t inner = glyph.columns - 2 * kGridMargin, innerRows = glyph.rows - 2 * kGridMargin;
    int64_t x = cellX + glyph.left, y = cellY + glyph.top;
    ClippedArea area = clipArea(frame, x, y, inner, innerRows);
    if (area.empty()) return;
    int32_t pixelBytes = bytesPerPixel(frame);
    int channels = channelCount(frame);
    uint32_t weight = weightOf(colour);
    for (int32_t row = area.firstRow; row < area.endRow; ++row) {
        const uint64_t* blocks = glyph.blocks.data() + static_cast<ptrdiff_t>(row + kGridMargin) * glyph.columns + kGridMargin;
        uint8_t* pixel = pixelAddress(frame, static_cast<int32_t>(x + area.firstColumn), static_cast<int32_t>(y + row));
        for (int32_t column = area.firstColumn; column < area.endColumn; ++column, pixel += pixelBytes) {
            int32_t coverage = scaledCoverage(std::popcount(blocks[column]), weight);
            if (coverage == 0) continue;
            for (int i = 0; i < channels; ++i) {
                int32_t under = background == kBlendOverFrame ? pixel[i] : channelOf(static_cast<uint32_t>(background), i);
                pixel[i] = mixSquared(channelOf(colour, i), under, coverage);
            }
            if (pixelBytes == 4) pixel[3] = 0;
        }
    }
}

}  // namespace vela
