// The Direct3D back end's presentation: every shown sprite drawn by the GPU as a textured,
// blended quad over opaque black, the whole scene at every update, only changed frames
// uploaded again.
#pragma once

#include <array>
#include <optional>

#include "engine.h"
#include "platform/gpu_scene.h"
#include "scene/scene.h"

namespace vela {

// The quad's corners (top-left, top-right, bottom-left, bottom-right) and texture
// coordinates for a sprite showing `frame` through a texture of the frame's recorded size.
std::array<platform::QuadCorner, 4> spriteCorners(const Scene& scene, const Sprite& sprite, const Frame& frame);

// The quad of a sprite, or none when this back end does not draw it (an empty slot, a blend
// type other than 0, 1 and 8). Uploads the sprite's frame and mask when they changed.
std::optional<platform::TexturedQuad> spriteQuad(Engine& engine, const Sprite& sprite);

// Draws and presents the scene; false when nothing was presented (no device or screen, a
// broken sprite link, a lost device, which is made usable again for a later update).
bool renderScene(Engine& engine);

// Releases the texture of every frame and marks each frame changed.
void dropTextures(Engine& engine);

// Makes the GPU device for the Direct3D back end; without a usable one the back end becomes
// DirectDraw, with one line in the error log saying why. False then.
bool openSceneDevice(Engine& engine);

// Releases every texture, then the device.
void releaseDisplay(Engine& engine);

}  // namespace vela
