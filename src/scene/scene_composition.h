// Composing the screen image from the shown sprites, lowest priority first: the whole image
// cleared, the bottom sprite copied opaque (or drawn with the background wave), every other
// sprite drawn over it. Unscaled normal sprites write only inside the dirty box, which is all
// that is presented afterwards; outside it the image is not kept up to date.
#pragma once

#include <cstdint>

#include "engine.h"
#include "scene/scene.h"

namespace vela {

// drawSprite's modes: the bottom sprite replaces what lies under it; the others are drawn
// through their transparency.
constexpr int32_t kBottomSpriteMode = 0;
constexpr int32_t kUpperSpriteMode = 2;

// The sprite's own opacity (or opaque) times the global group's and its own group's, each
// over 255. In 64 bits, since a script may give a group any opacity.
int64_t spriteOpacity(const Scene& scene, const Sprite& sprite);

// Rebuilds the screen image; `seconds` is the clock the wave runs by. The dirty box must be
// clamped to the screen already; the wave widens it to its band. False when there is nothing
// to present: no screen yet, or a broken sprite link ended the walk.
bool composeScreen(Engine& engine, float seconds);

// Draws one sprite into the screen image, repeated one screen to the left and upwards when
// it wraps.
void drawSprite(Engine& engine, const Sprite& sprite, int32_t mode);

}  // namespace vela
