// The copies that combine two sources into a destination frame: the cross-fade by a level
// (acopy, and blendcopy with the destination as one source), the transition driven by a mask
// frame (acmcopy and its scaled form zacmcopy), the displacement by a map frame (modcopy),
// and the layer modes of sprites with a blend type (divide, additive, overlay). Any frame may
// be another's; pixels are read and written rows from the top down, each left to right.
// Each operation clips its rectangle and reports what it drew with frameChanged.
#pragma once

#include <cstdint>

#include "frame/clipping.h"
#include "frame/frame.h"

namespace vela {

struct Engine;

// A rectangle of size w × h with its corner in the destination and in two sources: for acopy
// the first and second source, for modcopy the source and the map, for the layer modes the
// base and the layer.
struct BlendRect {
    int32_t dx = 0, dy = 0;
    int32_t ax = 0, ay = 0;
    int32_t bx = 0, by = 0;
    int32_t w = 0, h = 0;
};

// The corners of a masked copy in the destination, the source, the under frame (what shows
// where the mask is low) and the mask, and the size of the source rectangles.
struct MaskRect {
    int32_t dx = 0, dy = 0;
    int32_t sx = 0, sy = 0;
    int32_t ux = 0, uy = 0;
    int32_t mx = 0, my = 0;
    int32_t w = 0, h = 0;
};

// How a mask byte m weighs the source: t = (((m + offset) & 0xFF) + level) × sharpness.
struct MaskControl {
    int32_t level = 0;
    int32_t offset = 0;
    int32_t sharpness = 0;
};

// destination := first and second mixed, the second weighted by level / 256 (clamped to
// 0..256). A destination that is the first source blends the second into itself (the first
// source's corner is then the destination's); one that is the second swaps the sources and
// takes 256 − level. mmxUsable picks the processor record's form where the two differ: the
// alpha byte of three frames of 32 bits without alpha is mixed (set) or 0 (clear).
void acopy(Engine& engine, Frame& destination, Frame& first, Frame& second, BlendRect rect, int32_t level,
           bool mmxUsable);
// acopy with the destination as the first source: the source blended over it by level.
void blendcopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, int32_t level);

// The masked transition: where the mask's weight is high the source shows, where it is low
// the under frame. The mask is read one byte per pixel (a 32-bit mask: its blue byte).
// mmxUsable picks the form of the mix between three 32-bit frames.
void acmcopy(Engine& engine, Frame& destination, Frame& source, Frame& under, Frame& mask, MaskRect rect,
             MaskControl control, bool mmxUsable);
// acmcopy's pixel-by-pixel form with the w × h source rectangles scaled to dw × dh at the
// destination; source, under and mask positions outside their frames read as 0.
void zacmcopy(Engine& engine, Frame& destination, Frame& source, Frame& under, Frame& mask, MaskRect rect,
              int32_t dw, int32_t dh, MaskControl control);

// The displacement copy: each destination pixel takes the source pixel moved by the map's
// offset there (a 24-bit map: two 12-bit offsets; any other: one byte scaled by level).
void modcopy(Engine& engine, Frame& destination, Frame& source, Frame& map, BlendRect rect, int32_t level);

// The layer modes, with an opacity clamped to 0..255: the divide blend (the base brightened
// by the layer), the additive copy and the overlay copy.
void pscopydiv(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity);
void addcopy(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity);
void ovlcopy(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity);

}  // namespace vela
