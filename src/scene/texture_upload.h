// Bringing a frame's texture up to date under the Direct3D back end: a power-of-two texture
// within the device's limits, the frame's pixels converted as the device shows them.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/frame.h"
#include "platform/gpu_scene.h"

namespace vela {

struct TextureSize {
    int32_t width = 0, height = 0;
};

// The smallest powers of two at least the frame's size, limited to the device's maximum;
// both the larger of the two where the device takes only square textures.
TextureSize textureSizeFor(int32_t frameWidth, int32_t frameHeight, const platform::GpuCapabilities& device);

// The texture's texels, top row first: the frame 1:1 in the top-left corner (0 beyond it),
// or the whole texture by nearest sampling when it is smaller than the frame. 8-bit pixels
// become alpha (value + offset, wrapping) over black; opaque pixels get alpha 255, and pure
// green becomes fully transparent; pixels with alpha are kept.
void frameTexels(Frame& frame, TextureSize size, int32_t offset, std::vector<uint32_t>& texels);

// Creates the texture on first use and refills it. The changed flag stays set while the
// offset is not 0, so such a texture is rebuilt at every update. A texture that cannot be
// made or filled stays missing or stale.
void uploadTexture(platform::GpuScene& device, Frame& frame, int32_t offset, std::vector<uint32_t>& scratch);

}  // namespace vela
