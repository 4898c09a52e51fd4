// The three ways a glyph is blended into a frame: the one-bit renderer writes the colour
// where the glyph has a set bit; the smooth renderer mixes the colour over the background
// by each pixel's coverage in squared (linear-light) space; the outlined renderer mixes a
// body and an outline taken from neighbourhoods of each pixel. Every pixel written is
// clipped to the frame; frames of 8, 16, 24 and 32 bits are drawn into, a byte a channel.
#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "text/glyph_cache.h"

namespace vela {

// background: 0xRRGGBB, or kBlendOverFrame to mix with the frame's own pixels.
constexpr int32_t kBlendOverFrame = -1;

// The one-bit outline code of print: the pixel itself as body, its eight neighbours as outline.
constexpr uint32_t kOnePixelOutline = 0xEAE00400;

inline bool textDrawnInto(const Frame& frame) {
    return frame.pixels && (frame.depth == 8 || frame.depth == 16 || frame.depth == 24 || frame.depth == 32);
}

// (cellX, cellY): the character cell's top-left pixel. The glyphs are the cache's 1× ones
// for the one-bit renderer and its oversampled ones for the other two.
void drawOneBitGlyph(Frame& frame, const CachedGlyph& glyph, int64_t cellX, int64_t cellY, uint32_t colour);
void drawSmoothGlyph(Frame& frame, const CachedGlyph& glyph, int64_t cellX, int64_t cellY, uint32_t colour,
                     int32_t background);

struct OutlineStyle {
    uint32_t colour = 0;
    uint32_t edge = 0;
    int32_t background = 0;
    // Bits 0-15 select the body's neighbours, 16-31 the outline's: bit 4·row + column of the
    // 4 × 4 neighbourhood from (x − 2, y − 2) to (x + 1, y + 1).
    uint32_t code = kOnePixelOutline;
};
// The glyph keeps the coverage of the code last drawn with.
void drawOutlinedGlyph(Frame& frame, CachedGlyph& glyph, int64_t cellX, int64_t cellY, const OutlineStyle& style);

}  // namespace vela
