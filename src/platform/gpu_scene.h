// The GPU that draws the scene under the Direct3D back end: textures mirroring frames and
// textured quads blended into a back buffer the size of the game screen. Positions are screen
// pixels whose centres lie on whole numbers, as the original device placed them, so a quad
// whose corners are whole numbers and whose texture coordinates start half a texel in draws
// its texels 1:1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vela::platform {

// A texture of the GPU; released with the object.
class GpuTexture {
public:
    virtual ~GpuTexture() = default;
};

// What the device offers, as the scene renderer asks of it.
struct GpuCapabilities {
    int32_t maxTextureWidth = 0, maxTextureHeight = 0;
    bool squareOnly = false;        // textures must be as wide as high
    bool borderAddressing = false;  // outside the texture reads 0; else the edge texel
    bool canSubtract = false;       // the mask level may be subtracted
    int32_t blendStages = 0;        // texture stages a masked sprite may use
};

enum class QuadBlend : uint8_t {
    Alpha,     // the texel weighted by its alpha over what lies under it
    Additive,  // the texel weighted by its alpha added to what lies under it
};

// How the level of a masked sprite meets the mask's alpha, saturating at 0 and 255.
enum class MaskLevel : uint8_t { Add, Subtract, Modulate };

struct QuadCorner {
    float x = 0, y = 0;  // screen pixels
    float u = 0, v = 0;  // texture coordinates, 0..1 across the texture
};

// One sprite: corners top-left, top-right, bottom-left, bottom-right.
struct TexturedQuad {
    std::array<QuadCorner, 4> corners{};
    GpuTexture* texture = nullptr;
    QuadBlend blend = QuadBlend::Alpha;
    uint8_t alpha = 255;  // multiplies the texel's alpha (plain quads)
    // A masked quad takes its colour from `texture` and its alpha from the mask's alpha met
    // with `level`, then multiplied by each gain in turn, each saturating at 255.
    GpuTexture* mask = nullptr;
    MaskLevel levelKind = MaskLevel::Add;
    uint8_t level = 0;
    std::array<uint8_t, 2> gains{1, 1};
};

class GpuScene {
public:
    virtual ~GpuScene() = default;
    virtual GpuCapabilities capabilities() = 0;
    // A texture of that size, its texels undefined; none when it cannot be made.
    virtual std::unique_ptr<GpuTexture> createTexture(int32_t width, int32_t height) = 0;
    // Replaces every texel: words 0xAARRGGBB, the top row first. False when refused.
    virtual bool upload(GpuTexture& texture, const uint32_t* texels) = 0;
    // Starts a scene of that size cleared to opaque black; false without a usable device.
    virtual bool beginScene(int32_t width, int32_t height) = 0;
    virtual void draw(const TexturedQuad& quad) = 0;
    // Ends the scene and hands back what was drawn: 0x00RRGGBB, rows bottom-up. False when
    // the device was lost meanwhile.
    virtual bool endScene(std::vector<uint32_t>& bottomUpRows) = 0;
    // Whether the device is lost now; a lost device is made usable again by reset().
    virtual bool lost() = 0;
    // Makes a lost device usable again; every texture made before is then gone.
    virtual bool reset() = 0;
};

// The OpenGL device, without a window (EGL surfaceless); none, and a reason, where no usable
// OpenGL 3.3 or OpenGL ES 3 exists.
std::unique_ptr<GpuScene> openGlScene(std::string& whyNot);

// What makes the device: openGlScene, or a stand-in of a test.
using GpuOpener = std::unique_ptr<GpuScene> (*)(std::string& whyNot);

}  // namespace vela::platform
