// The dissolve: a scattered pattern over a rectangle that uncovers it as the range
// low..high grows, with the fill and the copy that draw through it.
#pragma once

#include <array>
#include <cstdint>

#include "frame/clipping.h"
#include "frame/frame.h"

namespace vela {

struct Engine;

// The fixed permutation of 0..255 the pattern is made from.
const std::array<uint8_t, 256>& shuffleTable();
// The state in which making the permutation at start-up leaves the C runtime's generator,
// which the scripts' random numbers share: where they start when no script seeds it.
uint32_t randomStateAfterShuffle();
// Whether offset (i, j) of the rectangle belongs to the pattern for low..high.
bool inDissolvePattern(int32_t i, int32_t j, int32_t low, int32_t high);

void shufull(Engine& engine, Frame& frame, FrameRect rect, uint32_t colour, int32_t low, int32_t high);
void shucopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, int32_t low, int32_t high);

}  // namespace vela
