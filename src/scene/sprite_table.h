// The sprite table: handles taken and freed, the display list kept in ascending priority,
// and the hit test of a screen point against a sprite.
#pragma once

#include <cstdint>

#include "engine.h"
#include "scene/scene.h"

namespace vela {

// The most records a sprite table may have (games use a few hundred); a larger count is
// refused rather than allocated.
constexpr int32_t kMaxSpriteCount = 65536;

// What the hit test and a refused handle give.
constexpr int32_t kNoHit = -1;

// Makes the table of `count` free records (0..kMaxSpriteCount) with an empty display list.
void createSpriteTable(Scene& scene, int32_t count);

// The lowest free handle, made ready for use: no frame, hidden, no mask. -1 when every
// handle is taken.
int32_t takeFreeSprite(Scene& scene);

// Invalidates the sprite's area when it is shown, takes it out of the display list and frees
// the handle. Its other fields keep their values until the next owner changes them.
void freeSprite(Scene& scene, int32_t handle);

// Takes the sprite out of the display list and, when its z is not negative, puts it back
// before the first sprite of greater z, so the sprite changed last among equal priorities
// is drawn last.
void relinkSprite(Engine& engine, int32_t handle);

// The sprite's z when the screen point lies inside its destination rectangle over a pixel
// that is not fully transparent, else kNoHit. Scaling is followed, rotation is not.
int32_t spriteHitTest(Engine& engine, const Sprite& sprite, int32_t px, int32_t py);

}  // namespace vela
