#include "scene/scene_composition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "frame/clipping.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/blend_copies.h"
#include "frame/plain_copies.h"
#include "frame/rotated_copies.h"
#include "frame/scaled_copies.h"
#include "frame/row_bands.h"
#include "scene/display_list.h"
#include "scene/frame_changed.h"

namespace vela {

namespace {

// The attribute word's fields that drawing reads.
constexpr uint32_t kWrapHorizontally = 1u << 0;
constexpr uint32_t kWrapVertically = 1u << 1;
constexpr uint32_t kOwnOpacity = 1u << 3;
constexpr int kOpacityShift = 8;
constexpr int32_t kBlendNormal = 0;
constexpr int32_t kBlendAdditive = 1;
constexpr int32_t kBlendOverlay = 7;
constexpr int32_t kBlendDivide = 8;
constexpr int64_t kOpaque = 255;

// value modulo size, taken into 0..size - 1 also for negative values.
int32_t wrapInto(int32_t value, int32_t size) {
    int32_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

// Narrows a copy that lies inside both frames to the part of the screen in the dirty box.
bool clipToDirtyBox(const DirtyBox& box, CopyRect& rect) {
    int32_t left = std::max(rect.dx, box.minX);
    int32_t top = std::max(rect.dy, box.minY);
    int32_t right = std::min(rect.dx + rect.w - 1, box.maxX);  // inclusive
    int32_t bottom = std::min(rect.dy + rect.h - 1, box.maxY);
    if (left > right || top > bottom) return false;
    rect = {rect.sx + left - rect.dx, rect.sy + top - rect.dy, left, top, right - left + 1, bottom - top + 1};
    return true;
}

// The sprite's place on the screen, taken into the screen along each side it wraps on.
ScreenPoint wrappedPosition(const Scene& scene, const Sprite& sprite) {
    ScreenPoint at = screenPosition(scene, sprite);
    if (sprite.attr & kWrapHorizontally) at.x = wrapInto(at.x, scene.screen->width);
    if (sprite.attr & kWrapVertically) at.y = wrapInto(at.y, scene.screen->height);
    return at;
}

// Calls place(x, y) for each screen position the sprite is drawn at: its own, wrapped into the
// screen, and one screen to the left and upwards again when it wraps.
template <class Place>
void forEachPlacement(const Scene& scene, const Sprite& sprite, Place place) {
    const Frame& screen = *scene.screen;
    ScreenPoint at = wrappedPosition(scene, sprite);
    bool wrapX = sprite.attr & kWrapHorizontally;
    bool wrapY = sprite.attr & kWrapVertically;
    place(at.x, at.y);
    if (wrapX) place(at.x - screen.width, at.y);
    if (wrapY) place(at.x, at.y - screen.height);
    if (wrapX && wrapY) place(at.x - screen.width, at.y - screen.height);
}

int32_t blendType(const Sprite& sprite) { return spriteBlendType(sprite); }

// A rotated sprite: its rectangle turned by the angle about its centre, drawn as two
// triangles of the source mapped onto the screen.
void drawRotated(Engine& engine, Frame& frame, const Sprite& sprite, int32_t x, int32_t y, int64_t opacity) {
    float hx = static_cast<float>(sprite.w - 1) * 0.5f;
    float hy = static_cast<float>(sprite.h - 1) * 0.5f;
    float cx = static_cast<float>(x) + hx;
    float cy = static_cast<float>(y) + hy;
    float cosine = std::cos(sprite.angle);
    float sine = std::sin(sprite.angle);
    auto corner = [&](float dx, float dy, int32_t sourceX, int32_t sourceY) {
        return MappedPoint{cx + dx * cosine - dy * sine, cy + dx * sine + dy * cosine, static_cast<float>(sourceX),
                           static_cast<float>(sourceY)};
    };
    int32_t left = sprite.srcX, top = sprite.srcY;
    int32_t right = sprite.srcX + sprite.srcW - 1, bottom = sprite.srcY + sprite.srcH - 1;
    MappedPoint topLeft = corner(-hx, -hy, left, top);
    MappedPoint topRight = corner(hx, -hy, right, top);
    MappedPoint bottomLeft = corner(-hx, hy, left, bottom);
    MappedPoint bottomRight = corner(hx, hy, right, bottom);
    Frame& screen = *engine.scene.screen;
    for (const MappedTriangle& triangle : {MappedTriangle{topLeft, topRight, bottomLeft},
                                           MappedTriangle{topRight, bottomRight, bottomLeft}}) {
        if (blendType(sprite) == kBlendAdditive) {
            addcopytrans(engine, screen, frame, triangle, static_cast<int32_t>(opacity));
        } else {
            copytrans(engine, screen, frame, triangle);
        }
    }
}

// One placement of the sprite's source rectangle at (x, y) on the screen.
void drawCopy(Engine& engine, Frame& frame, const Sprite& sprite, int32_t x, int32_t y, int64_t opacity,
              int32_t mode) {
    Frame& screen = *engine.scene.screen;
    auto level = static_cast<int32_t>(opacity);
    if (sprite.angle != 0) return drawRotated(engine, frame, sprite, x, y, opacity);
    // The layer modes work at the source's size and are not held to the dirty box.
    BlendRect layer{x, y, x, y, sprite.srcX, sprite.srcY, sprite.srcW, sprite.srcH};
    switch (blendType(sprite)) {
        case kBlendNormal: break;
        case kBlendAdditive: return addcopy(engine, screen, screen, frame, layer, level);
        case kBlendOverlay: return ovlcopy(engine, screen, screen, frame, layer, level);
        case kBlendDivide: return pscopydiv(engine, screen, screen, frame, layer, level);
        default: return;  // the other types are drawn only when rotated
    }
    if (sprite.w != sprite.srcW || sprite.h != sprite.srcH) {
        FrameRect to{x, y, sprite.w, sprite.h};
        FrameRect from{sprite.srcX, sprite.srcY, sprite.srcW, sprite.srcH};
        if (opacity < kOpaque) return zblendcopy(engine, screen, to, frame, from, level);
        return zcopy(engine, screen, to, frame, from);
    }
    CopyRect rect{sprite.srcX, sprite.srcY, x, y, sprite.w, sprite.h};
    if (!clipCopy(frame, screen, rect) || !clipToDirtyBox(engine.scene.dirtyBox, rect)) return;
    if (opacity < kOpaque) {
        blendcopy(engine, frame, screen, rect, level);
    } else if (mode == kBottomSpriteMode) {
        copy(engine, frame, screen, rect);
    } else {
        ccopy(engine, frame, screen, rect);
    }
}

// A masked sprite: the transition from what lies under it to the sprite, driven by the mask
// frame, with no opacity, blend type, rotation or wrap.
void drawMasked(Engine& engine, Frame& frame, Frame& mask, const Sprite& sprite, int32_t x, int32_t y) {
    Frame& screen = *engine.scene.screen;
    MaskRect rect{x, y, sprite.srcX, sprite.srcY, x, y, sprite.srcX, sprite.srcY, sprite.srcW, sprite.srcH};
    MaskControl control{sprite.maskLevel, sprite.maskOffset, sprite.maskSharpness};
    if (sprite.w != sprite.srcW || sprite.h != sprite.srcH) {
        return zacmcopy(engine, screen, frame, screen, mask, rect, sprite.w, sprite.h, control);
    }
    acmcopy(engine, screen, frame, screen, mask, rect, control, engine.shell.processor.mmxUsable);
}

// trunc toward zero into 32 bits; not-a-number is 0 and values beyond the range saturate.
int32_t truncatedToInt(float value) {
    constexpr float kLimit = 2147483648.0f;  // 2^31
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<int32_t>::max();
    if (value < -kLimit) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The sideways shift of sprite row `row` at `seconds`.
int32_t waveOffset(const WaveEffect& wave, int32_t row, float seconds) {
    if (row < wave.top || row >= wave.bottom) return 0;
    return truncatedToInt(std::cos(wave.beat * seconds) * static_cast<float>(wave.amplitude) *
                          std::sin(static_cast<float>(row) * wave.rowPhase + wave.speed * seconds));
}

int64_t ceilDivide(int64_t numerator, int64_t denominator) { return (numerator + denominator - 1) / denominator; }

struct RowRange {
    int64_t first = 0, end = 0;
};

// The rows i of the sprite (h > 0) whose source row srcY + srcH·i / h lies in the frame: the
// rest would copy nothing, and a script's huge height must not make a long loop of them. The
// offset |srcH|·i / h grows with i; a negative source height climbs from srcY, and a source
// height of 0 shows row srcY in every row.
RowRange rowsInsideFrame(const Sprite& sprite, int32_t frameHeight) {
    int64_t rows = sprite.h, top = sprite.srcY;
    if (sprite.srcH == 0) return {0, top >= 0 && top < frameHeight ? rows : 0};
    int64_t magnitude = sprite.srcH < 0 ? -int64_t{sprite.srcH} : sprite.srcH;
    auto firstRowReaching = [&](int64_t offset) {  // the first i with |srcH|·i / h ≥ offset
        if (offset <= 0) return int64_t{0};
        return offset >= magnitude ? rows : ceilDivide(offset * rows, magnitude);
    };
    // The offsets whose rows lie in the frame: [low, high).
    int64_t low = sprite.srcH > 0 ? -top : top - frameHeight + 1;
    int64_t high = sprite.srcH > 0 ? frameHeight - top : top + 1;
    return {firstRowReaching(low), firstRowReaching(high)};
}

// The bottom sprite one destination row at a time, each row shifted by the wave.
void drawWave(Engine& engine, const Sprite& sprite, const Frame& frame, float seconds) {
    if (sprite.h <= 0) return;
    // Each row is a sprite w × 1 showing srcW × srcH / h of the source.
    int32_t rowSourceHeight = sprite.srcH / sprite.h;
    RowRange rows = rowsInsideFrame(sprite, frame.height);
    for (int64_t i = rows.first; i < rows.end; ++i) {
        int32_t rowIndex = static_cast<int32_t>(i);
        Sprite row = sprite;
        row.x = wrappingSum(sprite.x, waveOffset(engine.scene.wave, rowIndex, seconds));
        row.y = wrappingSum(sprite.y, rowIndex);
        row.h = 1;
        row.srcY = static_cast<int32_t>(sprite.srcY + int64_t{sprite.srcH} * i / sprite.h);
        row.srcH = rowSourceHeight;
        drawSprite(engine, row, kBottomSpriteMode);
    }
}

// The wave redraws its band across the whole width on every update.
void widenForWave(Scene& scene) {
    const WaveEffect& wave = scene.wave;
    if (wave.amplitude == 0 || wave.top >= wave.bottom) return;
    DirtyBox& box = scene.dirtyBox;
    box.minX = 0;
    box.maxX = scene.screen->width - 1;
    box.minY = std::min(box.minY, wave.top);
    box.maxY = std::max(box.maxY, wave.bottom);
    clampDirtyBox(box, scene.screen->width, scene.screen->height);
}

}  // namespace

int64_t spriteOpacity(const Scene& scene, const Sprite& sprite) {
    int64_t opacity = (sprite.attr & kOwnOpacity) ? (sprite.attr >> kOpacityShift) & 0xFF : kOpaque;
    opacity = opacity * scene.groups[0].opacity / kOpaque;
    if (int32_t group = spriteGroup(sprite); group != 0) {
        opacity = opacity * scene.groups[static_cast<size_t>(group)].opacity / kOpaque;
    }
    return opacity;
}

void drawSprite(Engine& engine, const Sprite& sprite, int32_t mode) {
    Scene& scene = engine.scene;
    Frame* frame = frameAt(engine.frames, sprite.frameSlot);
    if (!scene.screen || !frame) return;
    int64_t opacity = spriteOpacity(scene, sprite);
    if (opacity <= 0) return;
    if (Frame* mask = sprite.maskFrame >= 0 ? frameAt(engine.frames, sprite.maskFrame) : nullptr) {
        ScreenPoint origin = wrappedPosition(scene, sprite);  // taken into the screen, but not repeated
        return drawMasked(engine, *frame, *mask, sprite, origin.x, origin.y);
    }
    forEachPlacement(scene, sprite, [&](int32_t x, int32_t y) { drawCopy(engine, *frame, sprite, x, y, opacity, mode); });
}

namespace {

// One placement of a sprite drawn by the plain copies: its rectangle clipped to both frames
// and to the dirty box.
struct PlainCopy {
    Frame* frame;
    CopyRect rect;
    bool opaque;  // copy (the bottom sprite) rather than ccopy
};

// The placements of every shown sprite when each is an unscaled, unrotated, unmasked normal
// sprite at full opacity (the common scene); false when one needs another drawing, or the
// wave is on, or a broken link ends the walk: then the sprites are drawn one by one.
bool planPlainCopies(Engine& engine, std::vector<PlainCopy>& copies) {
    Scene& scene = engine.scene;
    Frame& screen = *scene.screen;
    if (scene.wave.amplitude != 0) return false;
    bool plain = true;
    bool atBottom = true;
    bool intact = forEachShownSprite(engine, [&](const Sprite& sprite) {
        bool bottom = std::exchange(atBottom, false);
        Frame* frame = frameAt(engine.frames, sprite.frameSlot);
        if (!frame || !plain) return;
        if (sprite.angle != 0 || blendType(sprite) != kBlendNormal ||
            sprite.w != sprite.srcW || sprite.h != sprite.srcH || spriteOpacity(scene, sprite) < kOpaque ||
            (sprite.maskFrame >= 0 && frameAt(engine.frames, sprite.maskFrame))) {
            plain = false;
            return;
        }
        if (!frame->pixels) return;
        forEachPlacement(scene, sprite, [&](int32_t x, int32_t y) {
            CopyRect rect{sprite.srcX, sprite.srcY, x, y, sprite.w, sprite.h};
            if (clipCopy(*frame, screen, rect) && clipToDirtyBox(scene.dirtyBox, rect)) {
                copies.push_back(PlainCopy{frame, rect, bottom});
            }
        });
    });
    return plain && intact;
}

// The clear and the copies for the screen rows [first, end): each band writes only its rows.
void composeRows(Frame& screen, const std::vector<PlainCopy>& copies, int32_t first, int32_t end) {
    std::memset(rowPixel(screen, 0, end - 1), 0, static_cast<size_t>(end - first) * static_cast<size_t>(screen.width) * 4);
    for (const PlainCopy& placed : copies) {
        CopyRect rect = placed.rect;
        int32_t top = std::max(rect.dy, first);
        int32_t bottom = std::min(rect.dy + rect.h, end);
        if (top >= bottom) continue;
        rect.sy += top - rect.dy;
        rect.dy = top;
        rect.h = bottom - top;
        if (placed.opaque) {
            copyPrepared(*placed.frame, screen, rect);
        } else {
            ccopyPrepared(*placed.frame, screen, rect);
        }
    }
}

}  // namespace

bool composeScreen(Engine& engine, float seconds) {
    Scene& scene = engine.scene;
    if (!scene.screen) return false;
    Frame& screen = *scene.screen;
    widenForWave(scene);
    // The common scene is drawn in bands of rows on several threads at once: every pixel is
    // what drawing the sprites one after another gives.
    std::vector<PlainCopy> copies;
    if (planPlainCopies(engine, copies)) {
        prepareRows(screen);
        for (const PlainCopy& placed : copies) prepareRows(*placed.frame);
        screen.changed = 1;
        int64_t pixels = int64_t{screen.width} * screen.height;
        for (const PlainCopy& placed : copies) pixels += int64_t{placed.rect.w} * placed.rect.h;
        forEachRowBand(screen.height, pixels,
                       [&](int32_t first, int32_t end) { composeRows(screen, copies, first, end); });
        return true;
    }
    // The screen image is in no sprite's frame slot, so this fill leaves the dirty box alone.
    full(engine, screen, 0, 0, screen.width, screen.height, 0);
    bool atBottom = true;
    return forEachShownSprite(engine, [&](const Sprite& sprite) {
        bool bottom = std::exchange(atBottom, false);
        Frame* frame = frameAt(engine.frames, sprite.frameSlot);
        if (!frame) return;  // skipped; a bottom sprite without a frame leaves no opaque sprite
        if (bottom && scene.wave.amplitude != 0) return drawWave(engine, sprite, *frame, seconds);
        drawSprite(engine, sprite, bottom ? kBottomSpriteMode : kUpperSpriteMode);
    });
}

}  // namespace vela
