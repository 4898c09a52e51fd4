// What the three text renderers share: the clipped span of a glyph's rows and columns in the
// frame, a colour's channels, coverage scaled by a colour's alpha, and the squared-space mix.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/frame.h"
#include "frame/square_root.h"

namespace vela {

constexpr int32_t kFullCoverage = 64;  // subsamples of an 8 × 8 block
constexpr uint32_t kOpaque = 255;

// The part of a glyph area (`columns` × `rows` pixels at (x, y) of the frame) that lies in
// the frame, as offsets into the area.
struct ClippedArea {
    int32_t firstColumn = 0, endColumn = 0;
    int32_t firstRow = 0, endRow = 0;
    bool empty() const { return firstColumn >= endColumn || firstRow >= endRow; }
};

inline ClippedArea clipArea(const Frame& frame, int64_t x, int64_t y, int32_t columns, int32_t rows) {
    ClippedArea area;
    area.firstColumn = static_cast<int32_t>(std::clamp<int64_t>(-x, 0, columns));
    area.endColumn = static_cast<int32_t>(std::clamp<int64_t>(frame.width - x, 0, columns));
    area.firstRow = static_cast<int32_t>(std::clamp<int64_t>(-y, 0, rows));
    area.endRow = static_cast<int32_t>(std::clamp<int64_t>(frame.height - y, 0, rows));
    return area;
}

// Colour channels a pixel of the frame holds: 8 bits one, 16 two, 24 and 32 three.
inline int channelCount(const Frame& frame) { return std::min(bytesPerPixel(frame), 3); }

inline int32_t channelOf(uint32_t colour, int index) { return static_cast<int32_t>((colour >> (8 * index)) & 0xFF); }

// A colour's alpha byte as the renderers weigh it: 0 counts as opaque.
inline uint32_t weightOf(uint32_t colour) {
    uint32_t alpha = colour >> 24;
    return alpha == 0 ? kOpaque : alpha;
}

inline int32_t scaledCoverage(int32_t coverage, uint32_t weight) {
    return weight < kOpaque ? coverage * static_cast<int32_t>(weight) / static_cast<int32_t>(kOpaque) : coverage;
}

// isqrt(bg² + ((fg² − bg²)·c >> 6)), the shift arithmetic.
inline uint8_t mixSquared(int32_t foreground, int32_t background, int32_t coverage) {
    int32_t square = background * background;
    return static_cast<uint8_t>(isqrt(square + (((foreground * foreground - square) * coverage) >> 6)));
}

// Writes the colour's low bytes, as many as the frame's pixels have.
inline void storeColour(uint8_t* pixel, int32_t pixelBytes, uint32_t colour) {
    for (int32_t i = 0; i < pixelBytes; ++i) pixel[i] = static_cast<uint8_t>(colour >> (8 * i));
}

}  // namespace vela
