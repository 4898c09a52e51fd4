// The one-bit renderer: every set bit of the 1× glyph overwrites its pixel with the colour
// (as many of the colour's low bytes as a pixel has), without any mixing.
#include "text/text_pixels.h"
#include "text/text_renderers.h"

namespace vela {

void drawOneBitGlyph(Frame& frame, const CachedGlyph& glyph, int64_t cellX, int64_t cellY, uint32_t colour) {
    if (glyph.empty() || !textDrawnInto(frame)) return;
    int64_t x = cellX + glyph.left, y = cellY + glyph.top;
    ClippedArea area = clipArea(frame, x, y, glyph.columns, glyph.rows);
    if (area.empty()) return;
    int32_t pixelBytes = bytesPerPixel(frame);
    for (int32_t row = area.firstRow; row < area.endRow; ++row) {
        const uint8_t* bits = glyph.bits.data() + static_cast<ptrdiff_t>(row) * glyph.rowBytes;
        uint8_t* pixel = pixelAddress(frame, static_cast<int32_t>(x + area.firstColumn), static_cast<int32_t>(y + row));
        for (int32_t column = area.firstColumn; column < area.endColumn; ++column, pixel += pixelBytes) {
            if (bits[column >> 3] & (0x80 >> (column & 7))) storeColour(pixel, pixelBytes, colour);
        }
    }
}

}  // namespace vela
