// drawText: a line of code page 932 text drawn into a frame, a character at a time, with one
// of the three renderers, each character reported to the sprites that show the frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine.h"
#include "frame/frame.h"

namespace vela {

// The renderer codes: the one-bit renderer, the smooth one; any other code is the outlined
// renderer with the code as its neighbourhood selection.
constexpr int32_t kOneBitRenderer = -1;
constexpr int32_t kSmoothRenderer = 0;

struct TextRequest {
    int32_t x = 0;  // the first character cell's top-left pixel
    int32_t y = 0;
    uint32_t colour = 0;    // 0xAARRGGBB
    uint32_t edge = 0;      // the outline's colour, same form
    int32_t background = 0; // 0xRRGGBB, or -1: mixed over the frame's pixels
    int32_t pitch = 0;      // advance of a double-byte character
    int32_t height = 0;     // font height; negative: vertical text
    int32_t renderer = kSmoothRenderer;
    std::string_view text;  // code page 932
};

// Nothing is drawn when x or y is negative. A character without a glyph advances and
// draws nothing; no error is reported.
void drawText(Engine& engine, Frame& frame, const TextRequest& request);

}  // namespace vela
