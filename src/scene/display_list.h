// Walking the display list, lowest priority first. A sprite whose next link is itself is a
// broken link: the walk stops there and the window title says so.
#pragma once

#include "engine.h"
#include "scene/scene.h"

namespace vela {

void reportBrokenSpriteLink(Engine& engine);

// Visits the shown sprites in drawing order; false when a broken link ended the walk.
template <typename Visit>
bool forEachShownSprite(Engine& engine, Visit visit) {
    std::vector<Sprite>& sprites = engine.scene.sprites;
    for (int32_t index = engine.scene.spriteList; index >= 0 && static_cast<size_t>(index) < sprites.size();) {
        Sprite& sprite = sprites[static_cast<size_t>(index)];
        visit(sprite);
        if (sprite.next == index) {
            reportBrokenSpriteLink(engine);
            return false;
        }
        index = sprite.next;
    }
    return true;
}

}  // namespace vela
