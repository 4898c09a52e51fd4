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

void markDirty(DirtyBox& box, int32_t x, int32_t y);
// The sprite's position with its group's and the global group's offsets.
ScreenPoint screenPosition(const Scene& scene, const Sprite& sprite);
// Marks the sprite's destination area (rotated: its four corners widened by 2 pixels).
void invalidateSprite(Scene& scene, const Sprite& sprite);
// Called with the corners of every area drawn into a frame: sets the frame's changed flag
// and marks the matching screen points of every shown sprite whose slot holds the frame.
void frameChanged(Engine& engine, Frame& frame, int32_t x, int32_t y);

}  // namespace vela
