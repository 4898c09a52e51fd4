// Reading, writing and blending single pixels of a frame, in image coordinates. Every
// routine finds the pixel with pixelAddress and does nothing (or gives 0) outside the frame.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/frame.h"

namespace vela {

inline uint32_t loadPixel32(const uint8_t* address) {
    uint32_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

inline void storePixel32(uint8_t* address, uint32_t value) { std::memcpy(address, &value, sizeof value); }

// One colour byte of a 32-bit colour: shift 0 blue, 8 green, 16 red, 24 alpha.
inline uint32_t channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// A 32-bit frame: the pixel; any other depth: the byte read through the palette; outside: 0.
inline uint32_t pixelColour(const Frame& frame, int32_t x, int32_t y) {
    const uint8_t* address = pixelAddress(frame, x, y);
    if (!address) return 0;
    return frame.depth == 32 ? loadPixel32(address) : frame.palette[*address];
}

// 32-bit frame: the pixel := v; 8-bit frame: its low byte; other depths: nothing.
inline void putPixel(Frame& frame, int32_t x, int32_t y, uint32_t value) {
    uint8_t* address = pixelAddress(frame, x, y);
    if (!address) return;
    if (frame.depth == 32) {
        storePixel32(address, value);
    } else if (frame.depth == 8) {
        *address = static_cast<uint8_t>(value);
    }
}

// The colour c mixed over d by c's alpha A (A > 0): each colour byte (cX·A + dX·(255 − A)) / 255,
// d's alpha byte kept.
inline uint32_t blendOver(uint32_t colour, uint32_t destination) {
    uint32_t alpha = colour >> 24;
    uint32_t result = destination & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t mixed = (channel(colour, shift) * alpha + channel(destination, shift) * (255 - alpha)) / 255;
        result |= mixed << shift;
    }
    return result;
}

// 8-bit frame: the byte := low byte of c. 32-bit frame: alpha 0 writes c unchanged (its
// alpha byte 0 included); otherwise blendOver. Other depths: nothing.
inline void plotBlend(Frame& frame, int32_t x, int32_t y, uint32_t colour) {
    uint8_t* address = pixelAddress(frame, x, y);
    if (!address) return;
    if (frame.depth == 8) {
        *address = static_cast<uint8_t>(colour);
    } else if (frame.depth == 32) {
        storePixel32(address, (colour >> 24) == 0 ? colour : blendOver(colour, loadPixel32(address)));
    }
}

// As plotBlend, except that alpha 0 writes nothing.
inline void plotSkip(Frame& frame, int32_t x, int32_t y, uint32_t colour) {
    if ((colour >> 24) == 0) return;
    plotBlend(frame, x, y, colour);
}

}  // namespace vela
