// The copies that rotate a picture or map a triangle of it onto another triangle: the rotated
// and scaled bilinear copy, and the nearest-pixel triangle mappings that the scene draws
// rotated sprites with (two triangles a sprite). Source and destination may be one frame.
// Each reports what it changed with frameChanged.
#pragma once

#include <array>
#include <cstdint>

#include "frame/frame.h"

namespace vela {

struct Engine;

// The source rectangle (sx, sy, sw, sh) turned by `angle` radians about its centre and
// scaled onto the destination rectangle (dx, dy, dw, dh), every pixel of which (inside the
// destination) is written: 32-bit pairs as bilinear mixes in 1/16 pixel with alpha byte 0,
// other depths in 1/2048 pixel through plotBlend. A size of 0 or less draws nothing.
void copyrot(Engine& engine, Frame& destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Frame& source,
             float sx, float sy, float sw, float sh, float angle);

// One corner of a triangle mapping: the destination point and the source point it carries.
struct MappedPoint {
    float x = 0, y = 0;    // in the destination
    float sx = 0, sy = 0;  // in the source
};
using MappedTriangle = std::array<MappedPoint, 3>;

// The source triangle mapped onto the destination one, nearest pixel: 32-bit pairs copy the
// source word, or blend it by its alpha when the source has alpha; other depths store
// pixelColour. Destination pixels whose source point lies outside the source are unchanged.
void copytrans(Engine& engine, Frame& destination, Frame& source, const MappedTriangle& triangle);

// As copytrans, added to the destination with opacity 0..255 (values beyond are taken as the
// nearest end): each colour byte min(255, (d·(255 − a) + (s·sA / 255 + d)·a) / 255), drawn
// opaque with the destination's alpha byte kept.
void addcopytrans(Engine& engine, Frame& destination, Frame& source, const MappedTriangle& triangle, int32_t opacity);

}  // namespace vela
