/*
 * Turns changes to sprites and frames into points that stretch the scene's one dirty box.
 * invalidateSprite marks a whole sprite, while frameChanged takes one point of a drawn area and
 * maps it through each shown sprite that displays the frame. Both place the sprite with
 * screenPosition and grow the box through markDirty. Points may lie off the screen until
 * clampDirtyBox trims the box.
 */
#include "scene/frame_changed.h"

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "messages.h"
#include "scene/display_list.h"

namespace vela {

// The caption only: the title the scripts set comes back when the window is restored.
void reportBrokenSpriteLink(Engine& engine) {
    if (engine.shell.windowExists) engine.platform.window().setCaption(msg(Msg::SpriteLinkLoops));
}

// An empty box (1000 to -1) needs no special case: a first x of 5 gives 5 to 5. A first x of 1200
// gives 1000 to 1200, wider than needed but still covering it.
void markDirty(DirtyBox& box, int32_t x, int32_t y) {
    box.minX = std::min(box.minX, x);
    box.maxX = std::max(box.maxX, x);
    box.minY = std::min(box.minY, y);
    box.maxY = std::max(box.maxY, y);
}

void clampDirtyBox(DirtyBox& box, int32_t width, int32_t height) {
    box.minX = std::max(box.minX, 0);
    box.minY = std::max(box.minY, 0);
    box.maxX = std::min(box.maxX, width - 1);
    box.maxY = std::min(box.maxY, height - 1);
}

ScreenPoint screenPosition(const Scene& scene, const Sprite& sprite) {
    int32_t group = spriteGroup(sprite);
    ScreenPoint point{wrappingSum(sprite.x, scene.groups[0].offsetX), wrappingSum(sprite.y, scene.groups[0].offsetY)};
    // Group 0 is the global group, already added above; adding it again would count its offset
    // twice.
    if (group != 0) {
        point.x = wrappingSum(point.x, scene.groups[static_cast<size_t>(group)].offsetX);
        point.y = wrappingSum(point.y, scene.groups[static_cast<size_t>(group)].offsetY);
    }
    return point;
}

void invalidateSprite(Scene& scene, const Sprite& sprite) {
    // Marks only where the sprite is now, so a move needs a call before and after it, and a sprite
    // about to be hidden must be marked while its z is still 0 or more.
    if (sprite.z < 0) return;
    ScreenPoint origin = screenPosition(scene, sprite);
    if (sprite.angle == 0) {
        markDirty(scene.dirtyBox, origin.x, origin.y);
        markDirty(scene.dirtyBox, wrappingSum(origin.x, sprite.w), wrappingSum(origin.y, sprite.h));
        return;
    }
    // Makes up for the fractions lost when the half sizes and the turned terms are cut to
    // integers.
    constexpr int32_t kWiden = 2;
    int32_t halfW = sprite.w / 2;
    int32_t halfH = sprite.h / 2;
    int32_t cx = wrappingSum(origin.x, halfW);
    int32_t cy = wrappingSum(origin.y, halfH);
    float c = std::cos(sprite.angle);
    float s = std::sin(sprite.angle);
    // A not-a-number angle (which a script can give) turns no corner.
    auto truncated = [](float value) { return std::isnan(value) ? 0 : static_cast<int32_t>(value); };
    // The half sizes turned by the angle. For a 100 x 40 sprite at a quarter turn a and b are 0,
    // cc is 50 and d is 20, so the corners lie 20 to each side of the centre and 50 above and
    // below.
    int32_t a = truncated(static_cast<float>(halfW) * c);
    int32_t b = truncated(static_cast<float>(halfH) * c);
    int32_t cc = truncated(static_cast<float>(halfW) * s);
    int32_t d = truncated(static_cast<float>(halfH) * s);
    // Each term is at most half the size, so only the centre's sum can leave 32 bits.
    const ScreenPoint corners[] = {{wrappingSum(cx, -a + d), wrappingSum(cy, -cc - b)},
                                   {wrappingSum(cx, a + d), wrappingSum(cy, cc - b)},
                                   {wrappingSum(cx, -a - d), wrappingSum(cy, -cc + b)},
                                   {wrappingSum(cx, a - d), wrappingSum(cy, cc + b)}};
    for (const ScreenPoint& corner : corners) {
        markDirty(scene.dirtyBox, wrappingSum(corner.x, -kWiden), wrappingSum(corner.y, -kWiden));
        markDirty(scene.dirtyBox, wrappingSum(corner.x, kWiden), wrappingSum(corner.y, kWiden));
    }
}

void frameChanged(Engine& engine, Frame& frame, int32_t x, int32_t y) {
    frame.changed = 1;
    Scene& scene = engine.scene;
    forEachShownSprite(engine, [&](const Sprite& sprite) {
        if (sprite.frameSlot < 0 || sprite.frameSlot >= kMaxFrames) return;
        if (engine.frames.frameTable[static_cast<size_t>(sprite.frameSlot)].get() != &frame) return;
        // Sizes below 1 would give the clamps an upper bound under their lower one, and 0 would be
        // divided by below.
        if (sprite.srcW <= 0 || sprite.srcH <= 0) return;
        // A turned sprite is marked whole rather than mapping the point through the rotation.
        if (sprite.angle != 0) {
            invalidateSprite(scene, sprite);
            return;
        }
        // In 64 bits: drawing may report points far outside the frame.
        int32_t cx = static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} - sprite.srcX, 0, sprite.srcW - 1));
        // A corner outside the shown part moves to its nearest edge, so an area larger than the
        // part still marks from edge to edge.
        int32_t cy = static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} - sprite.srcY, 0, sprite.srcH - 1));
        ScreenPoint origin = screenPosition(scene, sprite);
        // Scales from source to screen size: with srcW 100 and w 50, column 99 lands on 49. The
        // product is taken in 64 bits so that it cannot overflow.
        markDirty(scene.dirtyBox, wrappingSum(origin.x, static_cast<int32_t>(int64_t{sprite.w} * cx / sprite.srcW)),
                  wrappingSum(origin.y, static_cast<int32_t>(int64_t{sprite.h} * cy / sprite.srcH)));
    });
}

}  // namespace vela
