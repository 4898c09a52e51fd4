// The Direct3D back end's scene on the GPU (OpenGL without a window, Mesa's software
// rasteriser where there is no GPU), compared with the software reference of its arithmetic:
// exact where sprites are drawn 1:1, within 2 per channel where filtering is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gpu_reference.h"
#include "scene/scene_rendering.h"
#include "scene/screen_update.h"
#include "scene/texture_upload.h"
#include "sprite_script.h"

namespace vela::testing {
namespace {

// Most of these tests build a small scene with the sprite script helpers, draw it through
// updateScreen on an OpenGL device and compare the image the display shows with the same sprites
// drawn by software. ObservedGpu stands between the scene and the device, so a test can narrow the
// limits, count uploads or make one scene fail. In the fixture the order is makeScreen, makeFrame,
// show in handle order, then update; reference follows update and reads the sprites and texture
// sizes as that update left them. The tests without the fixture check texture sizes, texels and
// quad corners by plain calls, with no device.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kPureGreen = 0x0000FF00;
constexpr int32_t kFilteredTolerance = 2;

// The GL device with forced limits where a test asks, counting uploads and losing itself
// once when told.
class ObservedGpu final : public platform::GpuScene {
public:
    explicit ObservedGpu(std::unique_ptr<platform::GpuScene> device) : inner(std::move(device)) {}
    // A forced value replaces the whole answer, not single fields. The tests therefore copy the
    // inner device's capabilities first and change one limit in the copy, so that the rest stays
    // true of the real device.
    platform::GpuCapabilities capabilities() override { return forced ? *forced : inner->capabilities(); }
    std::unique_ptr<platform::GpuTexture> createTexture(int32_t width, int32_t height) override {
        return inner->createTexture(width, height);
    }
    // Counted before the call is passed on, so an upload that fails counts as well.
    bool upload(platform::GpuTexture& texture, const uint32_t* texels) override {
        ++uploads;
        return inner->upload(texture, texels);
    }
    bool beginScene(int32_t width, int32_t height) override { return inner->beginScene(width, height); }
    void draw(const platform::TexturedQuad& quad) override { inner->draw(quad); }
    // With loseOnce set the inner endScene is not called and rows stays as it was passed. The
    // false result is the only sign of the loss, because lost() still answers for the inner
    // device. The flag is cleared first, so the following scene succeeds.
    bool endScene(std::vector<uint32_t>& rows) override {
        if (loseOnce) {
            loseOnce = false;
            return false;
        }
        return inner->endScene(rows);
    }
    bool lost() override { return inner->lost(); }
    bool reset() override {
        ++resets;
        return inner->reset();
    }

    std::unique_ptr<platform::GpuScene> inner;
    std::optional<platform::GpuCapabilities> forced;
    int32_t uploads = 0;
    int32_t resets = 0;
    bool loseOnce = false;
};

class SceneRendering : public SpriteScript {
protected:
    // Runs before each test's body, so makeScreen already finds both flags and the device in
    // place. Each test gets a new ObservedGpu, which is why upload and reset counts can be
    // compared with absolute numbers. A missing device fails the test with its reason instead of
    // skipping it.
    void SetUp() override {
        std::string whyNot;
        std::unique_ptr<platform::GpuScene> device = platform::openGlScene(whyNot);
        ASSERT_TRUE(device) << whyNot;
        // Shared between the display state and the fixture, so the test reads the counters of the
        // very object the scene draws with.
        gpu = std::make_shared<ObservedGpu>(std::move(device));
        DisplayState& display = scene().display;
        display.dxFlag = 1;
        display.d3dFlag = 1;
        display.gpu = gpu;
    }

    // Shows frame `number` through sprite `handle` 1:1 at (x, y), linked in handle order.
    Sprite& show(int32_t handle, int32_t number, int32_t x, int32_t y) {
        // Dereferenced without a check: makeFrame must have filled this slot before.
        const Frame& frame = *h.engine.frames.frameTable[static_cast<size_t>(number)];
        Sprite& s = sprite(handle);
        s.frameSlot = number;
        s.srcX = s.srcY = 0;
        s.srcW = s.w = frame.width;
        s.srcH = s.h = frame.height;
        s.x = x;
        s.y = y;
        s.z = handle;
        // Each call links itself behind handle - 1, so handles must be shown as 0, 1, 2 without
        // gaps. Showing an earlier handle again would cut off the ones after it, since next is
        // reset here. Attributes, angle and mask are left alone; tests set them through the
        // returned reference.
        s.prev = handle - 1;
        s.next = kNoSprite;
        if (handle == 0) scene().spriteList = 0;
        else sprite(handle - 1).next = handle;
        return s;
    }

    // One update with the whole screen dirty; what the display shows, top row first.
    std::vector<uint32_t> update() {
        dirtyWholeScreen();
        scene().sceneChanged = true;
        // The callback has nothing to do, because the result is read back from the display below.
        updateScreen(h.engine, [](const Frame&, const DirtyBox&) {});
        std::vector<uint32_t> shown;
        int32_t width = 0, height = 0;
        h.engine.platform.display().shownImage(shown, width, height);
        return shown;
    }

    // The reference of the scene as it stands: every shown sprite's quad drawn by software.
    std::vector<uint32_t> reference() {
        std::vector<uint32_t> screen(static_cast<size_t>(kTestScreenWidth) * kTestScreenHeight, 0);
        // Follows the list from head to tail, so later sprites are drawn over earlier ones. Any
        // negative index ends it.
        for (int32_t index = scene().spriteList; index >= 0; index = sprite(index).next) {
            std::optional<platform::TexturedQuad> quad = spriteQuad(h.engine, sprite(index));
            // A sprite without a quad adds nothing to the picture.
            if (!quad) continue;
            ReferenceTexture picture = textureOf(sprite(index).frameSlot, 0);
            std::optional<ReferenceTexture> mask;
            // Only the mask's texels take the sprite's offset; the picture's are always made with
            // 0.
            if (quad->mask) mask = textureOf(sprite(index).maskFrame, sprite(index).maskOffset);
            referenceDraw(screen, kTestScreenWidth, *quad, picture, mask ? &*mask : nullptr);
        }
        return screen;
    }

    // Uses the texture size stored in the frame, so a frame squeezed into a smaller texture is
    // compared on the same reduced texels. A wrongly chosen size would thus go unnoticed here, and
    // the tests check texWidth and texHeight separately.
    ReferenceTexture textureOf(int32_t number, int32_t offset) {
        Frame& frame = *h.engine.frames.frameTable[static_cast<size_t>(number)];
        ReferenceTexture texture{frame.texWidth, frame.texHeight, {}};
        prepareRows(frame);
        frameTexels(frame, TextureSize{frame.texWidth, frame.texHeight}, offset, texture.texels);
        return texture;
    }

    // Shown pixels have 0 in their top byte: a frame colour of 0xFF2040C0 reads back as 0x2040C0.
    uint32_t at(const std::vector<uint32_t>& shown, int32_t x, int32_t y) {
        return shown[static_cast<size_t>(y) * kTestScreenWidth + static_cast<size_t>(x)];
    }

    std::shared_ptr<ObservedGpu> gpu;
};

// Each side goes up to the next power of two, then down to the limit: 5000 would need 8192 and
// gets 4096, while 20 gets 32. Square devices take the larger side for both, so 3x5 becomes 8x8
// instead of 4x8. A side of 1 stays 1.
TEST(TextureSizes, PowersOfTwoWithinTheLimitsAndSquareWhereAsked) {
    struct Case {
        int32_t width, height, maxSize;
        bool squareOnly;
        TextureSize expected;
    } cases[] = {
        {3, 5, 4096, false, {4, 8}}, {3, 5, 4096, true, {8, 8}},     {1, 1, 4096, false, {1, 1}},
        {640, 480, 4096, false, {1024, 512}}, {5000, 20, 4096, false, {4096, 32}}, {40, 20, 16, true, {16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        platform::GpuCapabilities device{.maxTextureWidth = c.maxSize, .maxTextureHeight = c.maxSize,
                                         .squareOnly = c.squareOnly};
        TextureSize size = textureSizeFor(c.width, c.height, device);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST(TextureTexels, GreenKeyAlphaKeptAndEightBitsAsAlphaWithAWrappingOffset) {
    struct Case {
        int32_t depth, mode, offset;
        uint32_t pixel, expected;
    } cases[] = {
        {32, 0, 0, kPureGreen, 0},                      // the key of opaque frames
        {32, 0, 0, 0x12FF00FE, 0xFFFF00FE},             // alpha forced opaque, not the key
        {32, kModeImage, 0, 0xFF00FF00, 0xFF00FF00},    // frames with alpha keep green
        {32, kModeImage, 0, 0x80123456, 0x80123456},
        {8, kModeImage, 16, 255, 15u << 24},            // 255 + 16 wraps to 15
        {8, kModeImage, 16, 7, 23u << 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        std::unique_ptr<Frame> frame = createFrame(3, 5, c.depth, c.mode);
        prepareRows(*frame);
        // The last pixel of the 3x5 frame. In the 4 texel wide texture it lands at index 4 * 4 + 2
        // = 18, so a copy that used the frame's width as the row length would miss it.
        uint8_t* pixel = pixelAddress(*frame, 2, 4);
        if (c.depth == 8) *pixel = static_cast<uint8_t>(c.pixel);
        else std::memcpy(pixel, &c.pixel, 4);
        std::vector<uint32_t> texels;
        frameTexels(*frame, TextureSize{4, 8}, c.offset, texels);
        EXPECT_EQ(texels[4 * 4 + 2], c.expected);
        // Texel (3, 7) lies beyond the frame in both directions. It must be 0 even in the cases
        // with offset 16, so the offset applies to frame pixels only.
        EXPECT_EQ(texels[7 * 4 + 3], 0u);  // outside the frame
    }
}

TEST(TextureTexels, ATextureSmallerThanItsFrameSamplesTheNearestPixel) {
    std::unique_ptr<Frame> frame = createFrame(4, 2, 32, kModeImage);
    for (int32_t x = 0; x < 4; ++x) {
        // Row 1 holds the values 1 to 4 in its low byte, so a texel tells which column it was
        // sampled from.
        auto colour = static_cast<uint32_t>(0xFF000000 | (x + 1));
        std::memcpy(pixelAddress(*frame, x, 1), &colour, 4);
    }
    std::vector<uint32_t> texels;
    frameTexels(*frame, TextureSize{2, 1}, 0, texels);
    EXPECT_EQ(texels, (std::vector<uint32_t>{0, 0}));  // row 2·0/1 = 0, left transparent
    frameTexels(*frame, TextureSize{2, 2}, 0, texels);
    EXPECT_EQ(texels[2], 0xFF000001u);  // pixel (4·0/2, 2·1/2)
    EXPECT_EQ(texels[3], 0xFF000003u);  // pixel (4·1/2, 1)
}

TEST(SpriteCorners, RotationTurnsTruncatedHalvesAndTruncatesEachCorner) {
    Scene scene;
    Frame frame;
    frame.width = frame.texWidth = 8;
    frame.height = frame.texHeight = 8;
    struct Case {
        // The corners come in the order top left, top right, bottom left, bottom right. Without
        // rotation a width of 5 spans 10 to 15; rotated, both halves are 5 / 2 = 2 and the quad
        // spans only 4.
        int32_t w, h;
        float angle;
        std::array<int32_t, 8> expected;  // x, y of each corner
    } cases[] = {
        {4, 6, 0, {10, 20, 14, 20, 10, 26, 14, 26}},
        {5, 5, 0, {10, 20, 15, 20, 10, 25, 15, 25}},
        // A quarter turn about (12, 22): (±2, ±2) go to (∓2, ±2); -0.0000001 truncates to 0.
        {5, 5, 1.5707964f, {14, 20, 14, 24, 10, 20, 10, 24}},
        {4, 2, 3.1415927f, {14, 22, 10, 22, 14, 20, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Sprite sprite{.srcW = 8, .srcH = 8, .x = 10, .y = 20, .w = c.w, .h = c.h, .angle = c.angle};
        std::array<platform::QuadCorner, 4> corners = spriteCorners(scene, sprite, frame);
        for (size_t corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(corners[corner].x, static_cast<float>(c.expected[corner * 2])) << corner;
            EXPECT_EQ(corners[corner].y, static_cast<float>(c.expected[corner * 2 + 1])) << corner;
        }
    }
}

TEST_F(SceneRendering, OneToOneSpritesAreExactAndPureGreenIsTransparent) {
    makeScreen(3);
    Frame& bottom = makeFrame(0, 6, 5, 32, 0, kRed);
    // Transparent at screen x 12 to 13, y 21 to 22, just where the second sprite, starting at x
    // 12, lies above.
    full(h.engine, bottom, 2, 1, 2, 2, kPureGreen);
    Frame& layer = makeFrame(1, 3, 5, 32, kModeImage, 0xFF2040C0);  // 3×5: a 4×8 texture
    // White with alpha 0 in the layer's middle column, screen x 13: if the colour were added
    // despite its alpha, the pixel there would not be black.
    full(h.engine, layer, 1, 0, 1, 5, 0x00FFFFFF);
    show(0, 0, 10, 20);
    show(1, 1, 12, 20);
    std::vector<uint32_t> shown = update();
    EXPECT_EQ(layer.texWidth, 4);
    EXPECT_EQ(layer.texHeight, 8);
    EXPECT_EQ(at(shown, 10, 20), 0xFF0000u);
    EXPECT_EQ(at(shown, 12, 21), 0x2040C0u);
    EXPECT_EQ(at(shown, 13, 21), 0x000000u);  // green under a transparent column: black
    // The bottom frame's last pixel, one column right of the layer, which ends at x 14.
    EXPECT_EQ(at(shown, 15, 24), 0xFF0000u);
    EXPECT_EQ(shown, reference());
}

TEST_F(SceneRendering, ScaledRotatedAndSquareTexturesMatchTheReferenceWithinFiltering) {
    gpu->forced = gpu->inner->capabilities();
    gpu->forced->squareOnly = true;
    makeScreen(2);
    Frame& picture = makeFrame(0, 3, 5, 32, 0, 0xFF102030);
    full(h.engine, picture, 1, 1, 2, 3, 0xFFF0E0D0);
    Sprite& zoom = show(0, 0, 40, 40);
    zoom.w = 21;  // ×7 across, ×3 down, the border read as transparent black
    zoom.h = 15;
    std::vector<uint32_t> shown = update();
    EXPECT_EQ(picture.texWidth, 8);
    EXPECT_EQ(picture.texHeight, 8);
    EXPECT_LE(largestChannelDifference(shown, reference()), kFilteredTolerance);
    zoom.angle = 0.3f;  // the corners only: the quad is no longer axis-aligned
    shown = update();
    // The centre of the quad, 40 + 21 / 2 and 40 + 15 / 2, which stays in place at any angle.
    EXPECT_NE(at(shown, 50, 47), 0u);
}

TEST_F(SceneRendering, AFrameBeyondTheLargestTextureIsShownResampled) {
    gpu->forced = gpu->inner->capabilities();
    gpu->forced->maxTextureWidth = gpu->forced->maxTextureHeight = 16;
    makeScreen(1);
    Frame& wide = makeFrame(0, 40, 20, 32, 0, 0xFF0000FF);
    // The colours meet at column 20, which is texel 20 * 16 / 40 = 8. The edge falls between two
    // texels, and the columns checked below, 5 and 35, lie well away from its filtered blend.
    full(h.engine, wide, 20, 0, 20, 20, 0xFFFFFF00);
    show(0, 0, 0, 0);
    std::vector<uint32_t> shown = update();
    EXPECT_EQ(wide.texWidth, 16);
    EXPECT_EQ(wide.texHeight, 16);
    EXPECT_LE(largestChannelDifference(shown, reference()), kFilteredTolerance);
    EXPECT_EQ(at(shown, 5, 10), 0x0000FFu);  // coordinates refer to the frame's size
    EXPECT_EQ(at(shown, 35, 10), 0xFFFF00u);
}

TEST_F(SceneRendering, BlendTypesOneAndEightAddAndOpacityWeights) {
    makeScreen(3);
    makeFrame(0, 8, 8, 32, 0, 0xFF404040);
    makeFrame(1, 4, 4, 32, 0, 0xFF302010);
    show(0, 0, 0, 0);
    show(1, 1, 0, 0).attr = 8u << 16;  // blend type 8: additive on this back end
    // Beside sprite 1, not over it: it covers 4 to 7 both ways, so only the grey lies underneath.
    Sprite& faded = show(2, 1, 4, 4);
    faded.attr = 1u << 16 | 1u << 3 | 0x80u << 8;  // additive at opacity 0x80
    std::vector<uint32_t> shown = update();
    // 0x40 + 0x30, 0x40 + 0x20 and 0x40 + 0x10, channel by channel.
    EXPECT_EQ(at(shown, 1, 1), 0x706050u);
    // One step is allowed because weighting by opacity has to round.
    EXPECT_LE(largestChannelDifference(shown, reference()), 1);
}

// The two gains multiply: sharpness 7 gives 4 * 2 = 8 and 14 gives 4 * 4 = 16. With too few blend
// stages gains fall back to 1, so 14 on two stages keeps only the first 4, and 2 on a single stage
// has no gain at all.
TEST_F(SceneRendering, MaskedSpritesFollowTheStageArithmeticForEveryGain) {
    makeScreen(1);
    makeFrame(0, 4, 4, 32, 0, 0xFFC08040);
    Frame& mask = makeFrame(1, 4, 4, 8, kModeImage, 0);
    // Mask columns of 0, 20, 40 and 60, so one update shows four mask values for each level and
    // gain.
    for (int32_t x = 0; x < 4; ++x) full(h.engine, mask, x, 0, 1, 4, static_cast<uint32_t>(x * 20));
    Sprite& masked = show(0, 0, 0, 0);
    masked.maskFrame = 1;
    struct Case {
        int32_t level, sharpness, stages;
        std::array<uint8_t, 2> gains;
    } cases[] = {
        {0, 0, 8, {1, 1}},  {10, 2, 8, {2, 1}},  {-30, 4, 8, {4, 1}}, {5, 7, 8, {4, 2}},
        {0, 14, 8, {4, 4}}, {0, 14, 2, {4, 1}},  {0, 2, 1, {1, 1}},   {300, 0, 8, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.sharpness) + " " + std::to_string(c.stages));
        // Copied anew for each case, so no limit carries over from the one before.
        gpu->forced = gpu->inner->capabilities();
        gpu->forced->blendStages = c.stages;
        masked.maskLevel = c.level;
        masked.maskSharpness = c.sharpness;
        std::vector<uint32_t> shown = update();
        std::optional<platform::TexturedQuad> quad = spriteQuad(h.engine, masked);
        ASSERT_TRUE(quad);
        EXPECT_EQ(quad->gains, c.gains);
        EXPECT_EQ(shown, reference());
    }
    gpu->forced->canSubtract = false;  // a negative level then modulates
    masked.maskLevel = -55;
    EXPECT_EQ(spriteQuad(h.engine, masked)->levelKind, platform::MaskLevel::Modulate);
    // 255 - 55 = 200: the negative level turned into a factor.
    EXPECT_EQ(spriteQuad(h.engine, masked)->level, 200);
}

TEST_F(SceneRendering, OnlyChangedFramesAreUploadedAndAnOffsetMaskEveryUpdate) {
    makeScreen(3);
    Frame& still = makeFrame(0, 8, 8, 32, 0, 0xFF112233);
    makeFrame(1, 4, 4, 32, 0, 0xFF445566);
    Frame& mask = makeFrame(2, 4, 4, 8, kModeImage, 255);
    show(0, 0, 0, 0);
    Sprite& masked = show(1, 1, 2, 2);
    masked.maskFrame = 2;
    masked.maskOffset = 16;
    update();
    // One each for the two pictures and the mask.
    EXPECT_EQ(gpu->uploads, 3);
    update();
    update();
    EXPECT_EQ(gpu->uploads, 5);  // only the mask with an offset, once per update
    // The mask stays marked because its texture holds texels shifted by the offset, not the
    // frame's own. That mark is what causes the upload on each update.
    EXPECT_EQ(mask.changed, 1);
    EXPECT_EQ(still.changed, 0);
    full(h.engine, still, 0, 0, 1, 1, kRed);  // drawing marks the frame changed
    update();
    // Two more: the redrawn frame and the offset mask.
    EXPECT_EQ(gpu->uploads, 7);
    masked.maskOffset = 0;
    update();
    update();
    // The first update without the offset uploads the mask once more, now with its plain texels,
    // and clears the mark; the second uploads nothing.
    EXPECT_EQ(gpu->uploads, 8);
}

TEST_F(SceneRendering, ALostDeviceDropsEveryTextureAndTheNextUpdateDrawsTheSamePixels) {
    makeScreen(2);
    makeFrame(0, 8, 8, 32, 0, 0xFF808080);
    makeFrame(1, 5, 3, 32, kModeImage, 0x80FF0000);
    show(0, 0, 3, 3);
    show(1, 1, 5, 4);
    std::vector<uint32_t> before = update();
    gpu->loseOnce = true;
    update();
    EXPECT_EQ(gpu->resets, 1);
    EXPECT_TRUE(scene().sceneChanged);  // drawn again on a later update
    // Nothing drew into this frame. It is marked because its texture went with the device and must
    // be filled again.
    EXPECT_EQ(h.engine.frames.frameTable[0]->changed, 1);
    int32_t uploads = gpu->uploads;
    EXPECT_EQ(update(), before);
    // One upload for each of the two frames, counted from after the failed update.
    EXPECT_EQ(gpu->uploads, uploads + 2);
}

}  // namespace
}  // namespace vela::testing
