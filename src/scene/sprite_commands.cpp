// The sprite group (0x300-0x3FF): the game screen created and resized, sprites taken, set,
// placed, moved and freed, the sprite groups and the background wave, screen metrics and
// the hit test.
//
// Commands that take a handle refuse a negative one, one beyond the table and a free one
// with a warning naming the command, and then do nothing else; spreset's refusals are fatal.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/frame_store.h"
#include "messages.h"
#include "scene/frame_changed.h"
#include "scene/screen_modes.h"
#include "scene/sprite_table.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/script_error.h"

namespace vela {

namespace {

// scrinit's results besides the back end in use.
constexpr int32_t kNoScreen = -1;
constexpr int32_t kResizeFailed = -2;

// Any creation mode but the image mode gives a 32-bit frame without an alpha channel.
constexpr int32_t kScreenFormatMode = 0;
constexpr int32_t kScreenFrameDepth = 32;

// scrmode's metrics; every other negative number asks for the full-screen state.
constexpr int32_t kDisplayWidth = -2, kDisplayHeight = -3;
constexpr int32_t kDesktopWidth = -4, kDesktopHeight = -5;
constexpr int32_t kScreenWidth = -6, kScreenHeight = -7;
constexpr int32_t kColourDepth = -8;
constexpr int32_t kClientWidth = -9, kClientHeight = -10;

int32_t isFullScreen(const Scene& scene) { return scene.display.screenMode == kFullScreen ? 1 : 0; }
int32_t screenWidth(const Scene& scene) { return scene.screen ? scene.screen->width : 0; }
int32_t screenHeight(const Scene& scene) { return scene.screen ? scene.screen->height : 0; }

bool isTableHandle(const Scene& scene, int32_t handle) {
    return handle >= 0 && static_cast<size_t>(handle) < scene.sprites.size();
}

// The sprite a handle names when it is in use, or the warning naming the command and none.
Sprite* spriteForCommand(Engine& engine, ScriptTask& task, int32_t handle, std::string_view command) {
    Scene& scene = engine.scene;
    if (handle < 0) {
        scriptWarning(engine, task, command, msg(Msg::HandleNegative));
        return nullptr;
    }
    if (!isTableHandle(scene, handle)) {
        scriptWarning(engine, task, command, msg(Msg::HandleOutOfRange));
        return nullptr;
    }
    Sprite& sprite = scene.sprites[static_cast<size_t>(handle)];
    if (!sprite.inUse) {
        scriptWarning(engine, task, command, msg(Msg::SpriteNotInUse));
        return nullptr;
    }
    return &sprite;
}

// ---- scrinit ----

// The depth the screen records: scrinit's, unless it is 0 or a DirectX back end decides.
void recordDepth(Engine& engine, int32_t depth) {
    if (depth == 0 || engine.scene.display.dxFlag != 0) depth = engine.scene.colourDepth;
    engine.scene.colourDepth = depth;
}

// A first call creates the screen with a table of `count` sprites and then takes the stored
// screen mode; a later one gives the screen a new size and keeps the table. A size that
// cannot be a frame is refused with a warning (a resize keeps the old screen).
int32_t initScreen(Engine& engine, ScriptTask& task, int32_t width, int32_t height, int32_t depth, int32_t count) {
    Scene& scene = engine.scene;
    if (scene.display.screenMode == kFullScreen) setScreenMode(engine, kWindowModeScreen);
    bool resizing = scene.screen != nullptr;
    if (!resizing && (count < 0 || count > kMaxSpriteCount)) {
        scriptWarning(engine, task, "scrinit", formatText(msg(Msg::SpriteCountRefused), count, kMaxSpriteCount));
        return kNoScreen;
    }
    std::unique_ptr<Frame> screen = createFrame(width, height, kScreenFrameDepth, kScreenFormatMode);
    if (!screen) {
        scriptWarning(engine, task, "scrinit", formatText(msg(Msg::ScreenSizeRefused), width, height));
        if (!resizing) return kNoScreen;
        recentre(engine);
        return kResizeFailed;
    }
    releaseSurfaces(engine);
    scene.screen = std::move(screen);
    recordDepth(engine, depth);
    createSurfaces(engine);
    if (!resizing) createSpriteTable(scene, count);
    fitWindow(engine);
    engine.platform.display().clear();
    if (!resizing) setScreenMode(engine, scene.display.windowModeSetting);
    recentre(engine);
    return static_cast<int32_t>(backEnd(scene.display));
}

void screenInit(Engine& engine, ScriptTask& task) {
    int32_t count = ngetint(engine, task);
    int32_t depth = ngetint(engine, task);
    int32_t height = ngetint(engine, task);
    int32_t width = ngetint(engine, task);
    pushInt(engine, task, initScreen(engine, task, width, height, depth, count));
}

// ---- spset, spmove, spmove2, spatr ----

// A frame number outside the table changes only the source corner. The shortcut for an
// unchanged call compares the arguments as given.
void spriteSet(Engine& engine, ScriptTask& task) {
    int32_t srcH = ngetint(engine, task);
    int32_t srcW = ngetint(engine, task);
    int32_t srcY = ngetint(engine, task);
    int32_t srcX = ngetint(engine, task);
    int32_t frameNumber = ngetint(engine, task);
    Sprite* sprite = spriteForCommand(engine, task, ngetint(engine, task), "spset");
    if (!sprite) return;
    if (frameNumber >= 0 && sprite->frameSlot == frameNumber && sprite->srcX == srcX && sprite->srcY == srcY &&
        sprite->srcW == srcW && sprite->srcH == srcH) {
        return;
    }
    sprite->srcX = srcX;
    sprite->srcY = srcY;
    if (frameNumber >= 0 && frameNumber < kMaxFrames) {
        // A size of 0 or less takes the frame's, when the slot holds one.
        const Frame* frame = frameAt(engine.frames, frameNumber);
        sprite->frameSlot = frameNumber;
        sprite->srcW = srcW > 0 || !frame ? srcW : frame->width;
        sprite->srcH = srcH > 0 || !frame ? srcH : frame->height;
    }
    invalidateSprite(engine.scene, *sprite);
}

// Where and how a sprite is drawn, as spmove sets it.
struct Placement {
    uint32_t attr = 0;
    int32_t x = 0, y = 0, w = 0, h = 0, z = 0;
    float angle = 0;
    bool operator==(const Placement&) const = default;
};

Placement placementOf(const Sprite& sprite) {
    return {sprite.attr, sprite.x, sprite.y, sprite.w, sprite.h, sprite.z, sprite.angle};
}

// A size of 0 or less takes the source's. The shortcut for an unchanged call compares the
// arguments as given, so repeating a call with size 0 marks the area again.
void spriteMove(Engine& engine, ScriptTask& task) {
    Placement wanted;
    wanted.angle = ngetreal(engine, task);
    wanted.z = ngetint(engine, task);
    wanted.h = ngetint(engine, task);
    wanted.w = ngetint(engine, task);
    wanted.y = ngetint(engine, task);
    wanted.x = ngetint(engine, task);
    wanted.attr = static_cast<uint32_t>(ngetint(engine, task));
    int32_t handle = ngetint(engine, task);
    Sprite* sprite = spriteForCommand(engine, task, handle, "spmove");
    if (!sprite || wanted == placementOf(*sprite)) return;
    if (wanted.w <= 0) wanted.w = sprite->srcW;
    if (wanted.h <= 0) wanted.h = sprite->srcH;
    Scene& scene = engine.scene;
    if (wanted != placementOf(*sprite)) invalidateSprite(scene, *sprite);  // the old area, if shown
    int32_t oldZ = sprite->z;
    sprite->attr = wanted.attr;
    sprite->x = wanted.x;
    sprite->y = wanted.y;
    sprite->w = wanted.w;
    sprite->h = wanted.h;
    sprite->angle = wanted.angle;
    sprite->z = wanted.z;
    invalidateSprite(scene, *sprite);  // the new area, if shown
    if (wanted.z != oldZ) relinkSprite(engine, handle);
}

// Moves without a shortcut for unchanged values.
void spriteMoveTo(Engine& engine, ScriptTask& task) {
    int32_t y = ngetint(engine, task);
    int32_t x = ngetint(engine, task);
    Sprite* sprite = spriteForCommand(engine, task, ngetint(engine, task), "spmove2");
    if (!sprite) return;
    invalidateSprite(engine.scene, *sprite);
    sprite->x = x;
    sprite->y = y;
    invalidateSprite(engine.scene, *sprite);
}

// A negative mask frame switches the mask off; the frame is looked up only when drawing.
void spriteMask(Engine& engine, ScriptTask& task) {
    int32_t sharpness = ngetint(engine, task);
    int32_t offset = ngetint(engine, task);
    int32_t level = ngetint(engine, task);
    int32_t maskFrame = ngetint(engine, task);
    Sprite* sprite = spriteForCommand(engine, task, ngetint(engine, task), "spatr");
    if (!sprite) return;
    invalidateSprite(engine.scene, *sprite);
    sprite->maskFrame = maskFrame;
    sprite->maskLevel = level;
    sprite->maskOffset = offset;
    sprite->maskSharpness = sharpness;
    invalidateSprite(engine.scene, *sprite);
}

// ---- spget, spreset ----

void spriteGet(Engine& engine, ScriptTask& task) {
    int32_t handle = takeFreeSprite(engine.scene);
    if (handle < 0) scriptError(engine, task, "spget", msg(Msg::SpritesExhausted));
    pushInt(engine, task, handle);
}

void spriteReset(Engine& engine, ScriptTask& task) {
    int32_t handle = ngetint(engine, task);
    Scene& scene = engine.scene;
    if (!isTableHandle(scene, handle)) {
        return scriptError(engine, task, "spreset", formatText(msg(Msg::InvalidSpriteNumber), handle));
    }
    if (!scene.sprites[static_cast<size_t>(handle)].inUse) {
        return scriptError(engine, task, "spreset", formatText(msg(Msg::SpriteNumberNotInUse), handle));
    }
    freeSprite(scene, handle);
}

// ---- spgroup, spwave ----

// Group numbers other than 0-15 are ignored. A change redraws the whole screen.
void spriteGroupSet(Engine& engine, ScriptTask& task) {
    int32_t opacity = ngetint(engine, task);
    int32_t offsetY = ngetint(engine, task);
    int32_t offsetX = ngetint(engine, task);
    int32_t group = ngetint(engine, task);
    if (group < 0 || group >= kSpriteGroups) return;
    Scene& scene = engine.scene;
    SpriteGroup& values = scene.groups[static_cast<size_t>(group)];
    if (values.offsetX != offsetX || values.offsetY != offsetY || values.opacity != opacity) {
        markDirty(scene.dirtyBox, 0, 0);
        markDirty(scene.dirtyBox, screenWidth(scene), screenHeight(scene));
    }
    values = {offsetX, offsetY, opacity};
}

// Marks nothing: the wave forces its band into every update while it is on.
void spriteWave(Engine& engine, ScriptTask& task) {
    WaveEffect& wave = engine.scene.wave;
    wave.rowPhase = ngetreal(engine, task);
    wave.speed = ngetreal(engine, task);
    wave.beat = ngetreal(engine, task);
    wave.bottom = ngetint(engine, task);
    wave.top = ngetint(engine, task);
    wave.amplitude = ngetint(engine, task);
}

// ---- scrmode ----

int32_t screenMetric(Engine& engine, int32_t metric) {
    const Scene& scene = engine.scene;
    platform::DisplayMode display = engine.platform.displayModes().current();
    int32_t desktopWidth = 0, desktopHeight = 0;
    engine.platform.displayModes().virtualDesktopSize(desktopWidth, desktopHeight);
    int32_t clientWidth = 0, clientHeight = 0;
    engine.platform.window().clientSize(clientWidth, clientHeight);
    switch (metric) {
        case kDisplayWidth: return display.width;
        case kDisplayHeight: return display.height;
        case kDesktopWidth: return desktopWidth;
        case kDesktopHeight: return desktopHeight;
        case kScreenWidth: return screenWidth(scene);
        case kScreenHeight: return screenHeight(scene);
        case kColourDepth: return scene.colourDepth;
        case kClientWidth: return clientWidth;
        case kClientHeight: return clientHeight;
        default: return isFullScreen(scene);
    }
}

// 0 asks for window mode, 1 for full screen, which comes as the window procedure's answer to
// a maximised window; the answer is the full-screen state afterwards.
void screenMode(Engine& engine, ScriptTask& task) {
    int32_t request = ngetint(engine, task);
    if (request < 0) return pushInt(engine, task, screenMetric(engine, request));
    Scene& scene = engine.scene;
    if (isFullScreen(scene) && request == kWindowModeScreen) {
        setScreenMode(engine, kWindowModeScreen);
    } else if (!isFullScreen(scene) && request == kFullScreen) {
        maximiseToFullScreen(engine);
    }
    pushInt(engine, task, isFullScreen(scene));
}

// ---- sphit ----

// A handle of 0 or more tests that sprite; a negative one every sprite, answering the handle
// of the highest z hit (the lowest handle among equals), or -1.
void spriteHit(Engine& engine, ScriptTask& task) {
    int32_t y = ngetint(engine, task);
    int32_t x = ngetint(engine, task);
    int32_t handle = ngetint(engine, task);
    std::vector<Sprite>& sprites = engine.scene.sprites;
    if (handle >= 0) {
        if (!isTableHandle(engine.scene, handle)) return pushInt(engine, task, kNoHit);
        return pushInt(engine, task, spriteHitTest(engine, sprites[static_cast<size_t>(handle)], x, y));
    }
    int32_t bestZ = kNoHit;
    int32_t bestHandle = kNoHit;
    for (size_t index = 0; index < sprites.size(); ++index) {
        int32_t z = spriteHitTest(engine, sprites[index], x, y);
        if (z > bestZ) {
            bestZ = z;
            bestHandle = static_cast<int32_t>(index);
        }
    }
    pushInt(engine, task, bestHandle);
}

// ---- the reserved ids ----

void consumeInts(Engine& engine, ScriptTask& task, int count) {
    for (int i = 0; i < count; ++i) ngetint(engine, task);
}

}  // namespace

void spriteCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x300: return screenInit(engine, task);
        case 0x301: return spriteSet(engine, task);
        case 0x302: return spriteMove(engine, task);
        case 0x303: return spriteGet(engine, task);
        case 0x304: return spriteReset(engine, task);
        case 0x305: return consumeInts(engine, task, 2);  // reserved
        case 0x306: return spriteMoveTo(engine, task);
        case 0x307:  // reserved: answers 0
            consumeInts(engine, task, 1);
            return pushInt(engine, task, 0);
        case 0x308: return spriteGroupSet(engine, task);
        case 0x309: return spriteWave(engine, task);
        case 0x30A: return screenMode(engine, task);
        case 0x30B: return consumeInts(engine, task, 1);  // reserved
        case 0x30E: return spriteMask(engine, task);
        case 0x30F: return spriteHit(engine, task);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
