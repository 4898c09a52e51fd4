// The dirty-box bookkeeping: which part of the screen must be redrawn after a sprite moved
// or a frame that sprites show was drawn into.
#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "scene/scene.h"

namespace vela {

struct Engine;

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Screen coordinates add as 32-bit numbers wrap, so that no position or size a script
// gives can overflow them.
constexpr int32_t wrappingSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void markDirty(DirtyBox& box, int32_t x, int32_t y);
// Keeps the box on a screen of this size: minimum not below 0, maximum not beyond the last
// column and row. An empty box stays empty.
void clampDirtyBox(DirtyBox& box, int32_t width, int32_t height);
// The sprite's position with its group's and the global group's offsets.
ScreenPoint screenPosition(const Scene& scene, const Sprite& sprite);
// Marks the sprite's destination area (rotated: its four corners widened by 2 pixels).
void invalidateSprite(Scene& scene, const Sprite& sprite);
// Called with the corners of every area drawn into a frame: sets the frame's changed flag
// and marks the matching screen points of every shown sprite whose slot holds the frame.
void frameChanged(Engine& engine, Frame& frame, int32_t x, int32_t y);

}  // namespace vela
