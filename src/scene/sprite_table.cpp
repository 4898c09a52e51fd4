/*
 * Manages the records of the sprite table and the doubly linked list of shown sprites that runs
 * through them. Links are handles, that is, indexes into scene.sprites, with scene.spriteList as
 * the head and kNoSprite as the end. A taken handle starts outside the list; relinkSprite puts it
 * in by its z and has to run again after z changes, while freeSprite takes it out. The hit test
 * reads one record and its frame without walking the list.
 */
#include "scene/sprite_table.h"

#include <limits>

#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "scene/display_list.h"
#include "scene/frame_changed.h"

namespace vela {

namespace {

constexpr int32_t kInitialMaskSharpness = 1;

// Works for a sprite outside the list too: both its links are kNoSprite and it is not the head, so
// nothing else changes. Without the test against the head, such a sprite would set
// scene.spriteList to kNoSprite and drop the whole list.
void unlinkSprite(Scene& scene, int32_t handle) {
    Sprite& sprite = scene.sprites[static_cast<size_t>(handle)];
    if (sprite.prev != kNoSprite) {
        scene.sprites[static_cast<size_t>(sprite.prev)].next = sprite.next;
    } else if (scene.spriteList == handle) {
        scene.spriteList = sprite.next;
    }
    if (sprite.next != kNoSprite) scene.sprites[static_cast<size_t>(sprite.next)].prev = sprite.prev;
    sprite.prev = kNoSprite;
    sprite.next = kNoSprite;
}

bool fitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

void createSpriteTable(Scene& scene, int32_t count) {
    scene.sprites.assign(static_cast<size_t>(count), Sprite{});
    scene.spriteList = kNoSprite;
}

int32_t takeFreeSprite(Scene& scene) {
    for (size_t handle = 0; handle < scene.sprites.size(); ++handle) {
        Sprite& sprite = scene.sprites[handle];
        if (sprite.inUse) continue;
        // Only these are reset: the source, position, size, attributes and angle of the
        // previous owner stay until the new one sets them.
        sprite.inUse = 1;
        sprite.frameSlot = -1;
        sprite.z = -1;
        sprite.maskFrame = -1;
        sprite.maskLevel = 0;
        sprite.maskOffset = 0;
        sprite.maskSharpness = kInitialMaskSharpness;
        sprite.prev = kNoSprite;
        sprite.next = kNoSprite;
        return static_cast<int32_t>(handle);
    }
    return -1;
}

void freeSprite(Scene& scene, int32_t handle) {
    invalidateSprite(scene, scene.sprites[static_cast<size_t>(handle)]);
    unlinkSprite(scene, handle);
    scene.sprites[static_cast<size_t>(handle)].inUse = 0;
}

void relinkSprite(Engine& engine, int32_t handle) {
    Scene& scene = engine.scene;
    unlinkSprite(scene, handle);
    Sprite& sprite = scene.sprites[static_cast<size_t>(handle)];
    if (sprite.z < 0) return;
    int32_t before = kNoSprite;              // the sprite it follows
    int32_t after = scene.spriteList;        // the first sprite of greater z
    // Equal z is passed as well: for z 5 in a list of 1, 5, 9 the walk ends at 9, with the older 5
    // as the one before.
    while (after != kNoSprite && scene.sprites[static_cast<size_t>(after)].z <= sprite.z) {
        const Sprite& passed = scene.sprites[static_cast<size_t>(after)];
        if (passed.next == after) {  // a broken link: the walk stops, the sprite stays out
            reportBrokenSpriteLink(engine);
            return;
        }
        before = after;
        after = passed.next;
    }
    // Links are written only after the walk, so the early return above leaves the list as
    // unlinkSprite made it.
    sprite.prev = before;
    sprite.next = after;
    if (before != kNoSprite) {
        scene.sprites[static_cast<size_t>(before)].next = handle;
    } else {
        scene.spriteList = handle;
    }
    if (after != kNoSprite) scene.sprites[static_cast<size_t>(after)].prev = handle;
}

int32_t spriteHitTest(Engine& engine, const Sprite& sprite, int32_t px, int32_t py) {
    if (!sprite.inUse) return kNoHit;
    const Scene& scene = engine.scene;
    // The point in the sprite's own coordinates, in 64 bits so no script value overflows.
    int64_t x = int64_t{px} - scene.groups[0].offsetX;
    int64_t y = int64_t{py} - scene.groups[0].offsetY;
    if (int32_t group = spriteGroup(sprite); group != 0) {
        x -= scene.groups[static_cast<size_t>(group)].offsetX;
        y -= scene.groups[static_cast<size_t>(group)].offsetY;
    }
    // Passing both range tests also proves w and h above zero, so neither division below can
    // divide by zero.
    if (x < sprite.x || x >= int64_t{sprite.x} + sprite.w) return kNoHit;
    if (y < sprite.y || y >= int64_t{sprite.y} + sprite.h) return kNoHit;
    const Frame* frame = frameAt(engine.frames, sprite.frameSlot);
    if (!frame) return kNoHit;
    // Multiplying comes before dividing to keep the fraction: 30 points into a width of 200 over a
    // source width of 50 gives 30 * 50 / 200 = 7, where 30 / 200 would already be 0.
    int64_t sourceX = (x - sprite.x) * sprite.srcW / sprite.w + sprite.srcX;
    int64_t sourceY = (y - sprite.y) * sprite.srcH / sprite.h + sprite.srcY;
    // A point mapped outside the frame reads as -1, as the point operation gives it.
    int32_t pixel = fitsInt32(sourceX) && fitsInt32(sourceY)
                        ? point(*frame, static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY))
                        : -1;
    // The -1 of an outside point has a top byte of 255, so it counts as opaque and hits.
    bool transparent = frame->depth == 32 && frame->hasAlpha && (static_cast<uint32_t>(pixel) >> 24) == 0;
    return transparent ? kNoHit : sprite.z;
}

}  // namespace vela
