/*
 * Draws the scene through the GPU and presents the finished picture from the display's back
 * buffer. renderScene walks the shown sprites between beginScene and endScene; spriteQuad turns
 * each into a quad, uploading changed frames and using spriteCorners for geometry and applyMask
 * for the mask. Frames own the textures, so a quad only points at them. dropTextures marks frames
 * changed, so lost textures are made again as their sprites are drawn.
 */
#include "scene/scene_rendering.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/frame_store.h"
#include "scene/display_list.h"
#include "scene/frame_changed.h"
#include "scene/scene_composition.h"
#include "scene/texture_upload.h"
#include "shell/error_log.h"

namespace vela {

namespace {

constexpr int32_t kBlendNormal = 0;
constexpr int32_t kBlendAdditive = 1;
constexpr int32_t kBlendDivide = 8;  // drawn additive by this back end
constexpr int32_t kMaxLevel = 255;

// The gains of the sharpness stages, as many as the device's stages allow.
std::array<uint8_t, 2> sharpnessGains(int32_t sharpness, int32_t stages) {
    // Tested from the sharpest down; a setting that needs more stages than the device has falls to
    // a weaker pair. Sharpness 14 gives {4, 4} with three stages, {4, 1} with two and {1, 1} with
    // one.
    if (sharpness >= 14 && stages >= 3) return {4, 4};
    if (sharpness >= 7 && stages >= 3) return {4, 2};
    if (sharpness >= 4 && stages >= 2) return {4, 1};
    if (sharpness >= 2 && stages >= 2) return {2, 1};
    return {1, 1};
}

// The level's sign picks the operation: zero and above adds, below zero subtracts, or modulates
// where the device cannot subtract (-100 then becomes 155).
void applyMask(const platform::GpuCapabilities& device, const Sprite& sprite, Frame& mask,
               platform::TexturedQuad& quad) {
    quad.mask = mask.texture.get();
    int32_t level = sprite.maskLevel;
    if (level >= 0) {
        quad.levelKind = platform::MaskLevel::Add;
        quad.level = static_cast<uint8_t>(std::min(level, kMaxLevel));
    } else if (device.canSubtract) {
        quad.levelKind = platform::MaskLevel::Subtract;
        // Compared before the sign is turned, since negating the lowest int32_t would overflow.
        // -100 gives 100, -300 gives 255.
        quad.level = static_cast<uint8_t>(level < -kMaxLevel ? kMaxLevel : -level);
    } else {
        quad.levelKind = platform::MaskLevel::Modulate;
        quad.level = static_cast<uint8_t>(std::clamp(static_cast<int64_t>(level) + kMaxLevel, int64_t{0},
                                                     int64_t{kMaxLevel}));
    }
    quad.gains = sharpnessGains(sprite.maskSharpness, device.blendStages);
}

}  // namespace

std::array<platform::QuadCorner, 4> spriteCorners(const Scene& scene, const Sprite& sprite, const Frame& frame) {
    // A texture smaller than the frame on either side is addressed by the frame's size on both
    // axes; otherwise the texture's own size counts, so the right edge of a 640 wide frame in a
    // 1024 wide texture lies at 640.5 / 1024.
    bool resampled = frame.texWidth < frame.width || frame.texHeight < frame.height;
    auto tw = static_cast<float>(resampled ? frame.width : frame.texWidth);
    auto th = static_cast<float>(resampled ? frame.height : frame.texHeight);
    float left = (static_cast<float>(sprite.srcX) + 0.5f) / tw;
    float top = (static_cast<float>(sprite.srcY) + 0.5f) / th;
    float right = (static_cast<float>(sprite.srcX + sprite.srcW) + 0.5f) / tw;
    float bottom = (static_cast<float>(sprite.srcY + sprite.srcH) + 0.5f) / th;

    ScreenPoint at = screenPosition(scene, sprite);
    std::array<int32_t, 4> xs{at.x, at.x + sprite.w, at.x, at.x + sprite.w};
    std::array<int32_t, 4> ys{at.y, at.y, at.y + sprite.h, at.y + sprite.h};
    // Corners turn about the centre by radians, clockwise as y grows downwards, and are cut to
    // whole pixels. A 100 by 50 sprite at (10, 20) has its centre at (60, 45); a quarter turn
    // takes its top-left corner to about (85, -5).
    if (sprite.angle != 0) {
        int32_t halfW = sprite.w / 2, halfH = sprite.h / 2;
        float cx = static_cast<float>(at.x + halfW), cy = static_cast<float>(at.y + halfH);
        float c = std::cos(sprite.angle), s = std::sin(sprite.angle);
        const std::array<int32_t, 4> dxs{-halfW, halfW, -halfW, halfW};
        const std::array<int32_t, 4> dys{-halfH, -halfH, halfH, halfH};
        for (size_t corner = 0; corner < 4; ++corner) {
            auto dx = static_cast<float>(dxs[corner]), dy = static_cast<float>(dys[corner]);
            xs[corner] = static_cast<int32_t>(cx + dx * c - dy * s);
            ys[corner] = static_cast<int32_t>(cy + dx * s + dy * c);
        }
    }
    const std::array<float, 4> us{left, right, left, right};
    const std::array<float, 4> vs{top, top, bottom, bottom};
    std::array<platform::QuadCorner, 4> corners{};
    for (size_t corner = 0; corner < 4; ++corner) {
        corners[corner] = {static_cast<float>(xs[corner]), static_cast<float>(ys[corner]), us[corner], vs[corner]};
    }
    return corners;
}

std::optional<platform::TexturedQuad> spriteQuad(Engine& engine, const Sprite& sprite) {
    DisplayState& display = engine.scene.display;
    platform::GpuScene& device = *display.gpu;
    Frame* frame = frameAt(engine.frames, sprite.frameSlot);
    if (!frame) return std::nullopt;
    if (frame->changed) uploadTexture(device, *frame, 0, display.texelScratch);
    if (!frame->texture) return std::nullopt;

    platform::TexturedQuad quad;
    quad.corners = spriteCorners(engine.scene, sprite, *frame);
    quad.texture = frame->texture.get();
    // Clamped while still 64 bits wide: a plain cast would turn 300 into 44.
    quad.alpha = static_cast<uint8_t>(std::clamp(spriteOpacity(engine.scene, sprite), int64_t{0}, int64_t{255}));
    int32_t blend = spriteBlendType(sprite);
    if (blend == kBlendAdditive || blend == kBlendDivide) {
        quad.blend = platform::QuadBlend::Additive;
        return quad;
    }
    if (blend != kBlendNormal) return std::nullopt;
    Frame* mask = sprite.maskFrame >= 0 ? frameAt(engine.frames, sprite.maskFrame) : nullptr;
    // A negative mask number or an empty slot draws the sprite unmasked; a mask left without a
    // texture hides the sprite.
    if (!mask) return quad;
    // The offset goes into the upload, not the quad, so a shifted mask is uploaded at every draw,
    // changed or not.
    if (mask->changed || sprite.maskOffset != 0) uploadTexture(device, *mask, sprite.maskOffset, display.texelScratch);
    if (!mask->texture) return std::nullopt;
    applyMask(device.capabilities(), sprite, *mask, quad);
    return quad;
}

bool renderScene(Engine& engine) {
    Scene& scene = engine.scene;
    DisplayState& display = scene.display;
    if (!display.gpu || !scene.screen) return false;
    platform::GpuScene& device = *display.gpu;
    int32_t width = scene.screen->width, height = scene.screen->height;
    bool drawn = device.beginScene(width, height) && forEachShownSprite(engine, [&](const Sprite& sprite) {
        if (std::optional<platform::TexturedQuad> quad = spriteQuad(engine, sprite)) device.draw(*quad);
    });
    // A failed start or a broken link on a working device ends here, without the reset below.
    if (!drawn && !device.lost()) return false;
    if (drawn && device.endScene(display.backBuffer)) {
        // A shown movie's picture lies over this in the display, as over every presentation.
        engine.platform.display().present(display.backBuffer.data(), width, height,
                                          platform::ScreenRect{0, 0, width - 1, height - 1});
        return true;
    }
    // The device was lost: once it can be used again every texture is made anew, and a later
    // update draws the scene again.
    if (device.reset()) dropTextures(engine);
    // updateScreen clears this flag before calling renderScene, so it is set again even when the
    // reset fails.
    scene.sceneChanged = true;
    return false;
}

void dropTextures(Engine& engine) {
    for (std::unique_ptr<Frame>& frame : engine.frames.frameTable) {
        if (!frame) continue;
        frame->texture.reset();
        // Without this mark spriteQuad would skip the upload, find no texture and leave the sprite
        // out.
        frame->changed = 1;
    }
}

bool openSceneDevice(Engine& engine) {
    DisplayState& display = engine.scene.display;
    if (display.gpu) return true;
    std::string whyNot;
    display.gpu = display.openGpu(whyNot);
    if (display.gpu) return true;
    display.d3dFlag = 0;
    logError(engine, "Direct3D", "no usable OpenGL (" + whyNot + "): the screen is shown through DirectDraw");
    return false;
}

void releaseDisplay(Engine& engine) {
    dropTextures(engine);
    engine.scene.display.gpu.reset();
}

}  // namespace vela
