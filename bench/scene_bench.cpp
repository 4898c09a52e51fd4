// Screen composition: an 800 × 600 opaque background and 30 sprites of 128 × 128 frames with
// an alpha channel (soft-edged discs), the whole screen dirty, composed into the screen image
// as every update does (clear, the background copied, the sprites drawn through their alpha).
// Beside it pixman composites the same scene in the same run (the background with SRC, the
// sprites OVER, from premultiplied copies of the same pixels), and the two are timed in turns
// for a ratio. The same scene drawn by the Direct3D back end on the GPU (Mesa's software
// rasteriser where there is no GPU) is timed beside the software composition, and the engine's
// own part of a GPU frame of 200 sprites on a device that draws nothing.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "in_turns.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "platform/headless/headless_platform.h"
#include "scene/frame_changed.h"
#include "scene/scene_composition.h"
#include "scene/scene_rendering.h"
#include "scene/sprite_table.h"

namespace {

constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;
constexpr int32_t kSpriteSide = 128;
constexpr int32_t kSprites = 30;
constexpr int32_t kManySprites = 200;
// Sprite i takes frame number i + 1, so slot 0 stays the background's and slots 1 to 30 the
// sprites'.
constexpr int32_t kBackgroundFrame = 0;

// Gradients with noise, so the rows are not trivially alike.
uint32_t backgroundPixel(int32_t x, int32_t y, std::mt19937& random) {
    // One number is drawn per pixel from the caller's generator, so the same picture results only
    // with the same seed and the same order of pixels.
    uint32_t noise = random() % 8;
    // Red and green reach 254 at most (799 * 255 / 800). Blue peaks at (799 + 599) / 6 + 7 = 240,
    // so its mask cuts nothing off.
    return 0xFF000000u | static_cast<uint32_t>((x * 255 / kScreenWidth) << 16) |
           static_cast<uint32_t>((y * 255 / kScreenHeight) << 8) | ((static_cast<uint32_t>(x + y) / 6 + noise) & 0xFF);
}

// A disc, opaque inside, fading out over its last 12 pixels, transparent outside.
uint32_t spritePixel(int32_t x, int32_t y, int32_t sprite) {
    constexpr double kRadius = kSpriteSide / 2.0 - 2, kEdge = 12;
    // The half pixel puts the centre at 63.5, between the two middle pixels of 0 to 127, which
    // keeps the disc symmetric.
    double distance = std::hypot(x - kSpriteSide / 2.0 + 0.5, y - kSpriteSide / 2.0 + 0.5);
    // The radius is 62, so pixels up to 50 from the centre are opaque and those from 62 on
    // transparent. At 56 the opacity is (62 - 56) / 12 = 0.5, stored as alpha 127.
    double opacity = std::clamp((kRadius - distance) / kEdge, 0.0, 1.0);
    auto alpha = static_cast<uint32_t>(opacity * 255);
    // The colour is not multiplied by alpha here; pixman's copies get that later through
    // premultiplied(). Red wraps at 256: sprite 7 gives 280, kept as 24.
    uint32_t colour = static_cast<uint32_t>(((sprite * 40) & 0xFF) << 16) | static_cast<uint32_t>((x * 2) << 8) |
                      static_cast<uint32_t>(y * 2);
    return alpha << 24 | (colour & 0xFFFFFF);
}

struct SpritePlace {
    int32_t x, y;
};

std::vector<SpritePlace> spritePlaces(int32_t count = kSprites) {
    std::vector<SpritePlace> places;
    std::mt19937 random(7);
    for (int32_t i = 0; i < count; ++i) {
        places.push_back({static_cast<int32_t>(random() % (kScreenWidth - kSpriteSide / 2)) - kSpriteSide / 4,
                          static_cast<int32_t>(random() % (kScreenHeight - kSpriteSide / 2)) - kSpriteSide / 4});
    }
    return places;
}

// The scene in an engine: the background on the bottom sprite, a frame of its own per sprite.
class EngineScene {
public:
    explicit EngineScene(int32_t sprites = kSprites) : platform_(vela::platform::HeadlessOptions{}), engine_(platform_) {
        vela::Scene& scene = engine_.scene;
        scene.screen = vela::createFrame(kScreenWidth, kScreenHeight, 32, 0);
        vela::createSpriteTable(scene, sprites + 1);
        std::mt19937 random(1);
        vela::Frame& background = addFrame(kBackgroundFrame, kScreenWidth, kScreenHeight, 0);
        for (int32_t y = 0; y < kScreenHeight; ++y) {
            for (int32_t x = 0; x < kScreenWidth; ++x) vela::putPixel(background, x, y, backgroundPixel(x, y, random));
        }
        show(kBackgroundFrame, 0, 0, kScreenWidth, kScreenHeight, 0);
        std::vector<SpritePlace> places = spritePlaces(sprites);
        for (int32_t i = 0; i < sprites; ++i) {
            vela::Frame& frame = addFrame(i + 1, kSpriteSide, kSpriteSide, vela::kModeImage);
            for (int32_t y = 0; y < kSpriteSide; ++y) {
                for (int32_t x = 0; x < kSpriteSide; ++x) vela::putPixel(frame, x, y, spritePixel(x, y, i));
            }
            const SpritePlace& place = places[static_cast<size_t>(i)];
            show(i + 1, place.x, place.y, kSpriteSide, kSpriteSide, i + 1);
        }
    }

    void compose() {
        // Marking two opposite corners stretches the dirty box over the whole screen, so the full
        // scene is composed on every call and not just a changed part.
        vela::markDirty(engine_.scene.dirtyBox, 0, 0);
        vela::markDirty(engine_.scene.dirtyBox, kScreenWidth - 1, kScreenHeight - 1);
        vela::composeScreen(engine_, 0.0f);
        benchmark::DoNotOptimize(engine_.scene.screen->pixels);
    }

    // The Direct3D back end on `device`; false when there is none.
    bool useGpu(std::shared_ptr<vela::platform::GpuScene> device) {
        if (!device) return false;
        engine_.scene.display.dxFlag = 1;
        engine_.scene.display.d3dFlag = 1;
        engine_.scene.display.gpu = std::move(device);
        return true;
    }
    void render() {
        vela::renderScene(engine_);
        benchmark::DoNotOptimize(engine_.scene.display.backBuffer.data());
    }

    // The slot is dereferenced unchecked, so the number must be one the constructor filled: 0 to
    // 30.
    const vela::Frame& frame(int32_t number) { return *engine_.frames.frameTable[static_cast<size_t>(number)]; }

private:
    // The frame table owns the frame; the reference returned holds only until the slot is given
    // another frame.
    vela::Frame& addFrame(int32_t number, int32_t width, int32_t height, int32_t mode) {
        auto& slot = engine_.frames.frameTable[static_cast<size_t>(number)];
        slot = vela::createFrame(width, height, 32, mode);
        return *slot;
    }
    void show(int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z) {
        int32_t handle = vela::takeFreeSprite(engine_.scene);
        vela::Sprite& sprite = engine_.scene.sprites[static_cast<size_t>(handle)];
        sprite.frameSlot = frame;
        // Source and drawn size are equal, so nothing is scaled.
        sprite.srcW = sprite.w = w;
        sprite.srcH = sprite.h = h;
        sprite.x = x;
        sprite.y = y;
        sprite.z = z;
        // Relinking comes last so that it works with the sprite's final depth and place.
        vela::relinkSprite(engine_, handle);
    }

    // The engine is built on the platform, so the platform must be declared first: it is then
    // constructed before the engine and destroyed after it.
    vela::platform::HeadlessPlatform platform_;
    vela::Engine engine_;
};

// Pixman's OVER expects colour channels already multiplied by alpha. The division rounds down: a
// channel of 200 at alpha 127 becomes 25400 / 255 = 99. Alpha 255 leaves the colour unchanged, and
// alpha 0 gives 0.
uint32_t premultiplied(uint32_t colour) {
    uint32_t alpha = colour >> 24;
    uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) result |= (((colour >> shift) & 0xFF) * alpha / 255) << shift;
    return result;
}

// An image of pixman's own, top-down, from a frame's pixels (premultiplied when it has alpha).
struct PixmanImage {
    // The pixman image points into this storage instead of copying it, so the vector must not be
    // resized while the image exists.
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;

    PixmanImage(int32_t width, int32_t height, pixman_format_code_t format)
        : pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {
        image = pixman_image_create_bits(format, width, height, pixels.data(), width * 4);
    }
    PixmanImage(const vela::Frame& frame, pixman_format_code_t format)
        : PixmanImage(frame.width, frame.height, format) {
        // The image already exists by now, but it reads the same memory, so filling the vector
        // fills the image.
        for (int32_t y = 0; y < frame.height; ++y) {
            for (int32_t x = 0; x < frame.width; ++x) {
                uint32_t p = vela::pixelColour(frame, x, y);
                if (format == PIXMAN_a8r8g8b8) p = premultiplied(p);
                pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)] = p;
            }
        }
    }
    // A copy would release the same image twice and point into the other object's pixels.
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage() { pixman_image_unref(image); }
};

// The same scene for pixman. The constructor copies the pixels out of the engine's frames, so the
// two scenes share no memory when composing.
class PixmanScene {
public:
    explicit PixmanScene(EngineScene& scene)
        : screen_(kScreenWidth, kScreenHeight, PIXMAN_x8r8g8b8),
          background_(scene.frame(kBackgroundFrame), PIXMAN_x8r8g8b8),
          places_(spritePlaces()) {
        for (int32_t i = 0; i < kSprites; ++i) {
            // Held by pointer because a PixmanImage can be neither copied nor moved, which a
            // growing vector would need.
            sprites_.push_back(std::make_unique<PixmanImage>(scene.frame(i + 1), PIXMAN_a8r8g8b8));
        }
    }

    void compose() {
        // SRC overwrites all of the screen, so no clearing is needed before it.
        pixman_image_composite32(PIXMAN_OP_SRC, background_.image, nullptr, screen_.image, 0, 0, 0, 0, 0, 0,
                                 kScreenWidth, kScreenHeight);
        for (size_t i = 0; i < sprites_.size(); ++i) {
            // Index order is stacking order. Places may be negative or reach past the edge; pixman
            // clips to the destination.
            pixman_image_composite32(PIXMAN_OP_OVER, sprites_[i]->image, nullptr, screen_.image, 0, 0, 0, 0,
                                     places_[i].x, places_[i].y, kSpriteSide, kSpriteSide);
        }
        benchmark::DoNotOptimize(screen_.pixels.data());
    }

private:
    PixmanImage screen_;
    PixmanImage background_;
    std::vector<SpritePlace> places_;
    std::vector<std::unique_ptr<PixmanImage>> sprites_;
};

void reportFramesPerSecond(benchmark::State& state) {
    // A rate counter is divided by the measured time, turning the iterations into screens a
    // second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SceneComposition(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.compose();
    reportFramesPerSecond(state);
}
BENCHMARK(BM_SceneComposition)->Unit(benchmark::kMillisecond);

void BM_PixmanComposition(benchmark::State& state) {
    // Needed only as the source of the pixels; it is built before the loop, so its cost is not
    // timed.
    EngineScene engineScene;
    PixmanScene scene(engineScene);
    for (auto _ : state) scene.compose();
    reportFramesPerSecond(state);
}
BENCHMARK(BM_PixmanComposition)->Unit(benchmark::kMillisecond);

// Both in turns, so that both see the same machine state; the ratio is our time over pixman's.
void BM_SceneOverPixman(benchmark::State& state) {
    EngineScene engineScene;
    PixmanScene pixmanScene(engineScene);
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, pixmanTime{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        engineScene.compose();
        // One reading ends the engine's turn and begins pixman's.
        Clock::time_point middle = Clock::now();
        pixmanScene.compose();
        engineTime += middle - start;
        pixmanTime += Clock::now() - middle;
    }
    auto milliseconds = [&](Clock::duration time) {
        return std::chrono::duration<double, std::milli>(time).count() / static_cast<double>(state.iterations());
    };
    state.counters["vela_ms"] = milliseconds(engineTime);
    state.counters["pixman_ms"] = milliseconds(pixmanTime);
    // Below 1 the engine is faster, the reverse of the ratios in the other benchmarks: 2 ms
    // against 4 ms gives 0.5.
    state.counters["ratio"] = milliseconds(engineTime) / milliseconds(pixmanTime);
}
BENCHMARK(BM_SceneOverPixman)->Unit(benchmark::kMillisecond);

std::shared_ptr<vela::platform::GpuScene> openGl(benchmark::State& state) {
    std::string whyNot;
    std::shared_ptr<vela::platform::GpuScene> device = vela::platform::openGlScene(whyNot);
    if (!device) state.SkipWithError(("no usable OpenGL: " + whyNot).c_str());
    return device;
}

// The GPU frame (drawn, read back and shown) and the software composition, in turns; the
// ratio is the composition's time over the GPU's.
void BM_GpuSceneBesideComposition(benchmark::State& state) {
    EngineScene software;
    EngineScene gpu;
    if (!gpu.useGpu(openGl(state))) return;
    gpu.render();  // the first frame uploads every texture
    vela::bench::runInTurns(state, [] {}, [&] { gpu.render(); }, [&] { software.compose(); });
}
BENCHMARK(BM_GpuSceneBesideComposition)->Unit(benchmark::kMillisecond);

// A device that takes every call and draws nothing: what is left is the engine's own work.
class IdleGpu final : public vela::platform::GpuScene {
public:
    vela::platform::GpuCapabilities capabilities() override {
        return {.maxTextureWidth = 4096, .maxTextureHeight = 4096, .borderAddressing = true, .canSubtract = true,
                .blendStages = 8};
    }
    std::unique_ptr<vela::platform::GpuTexture> createTexture(int32_t, int32_t) override {
        return std::make_unique<vela::platform::GpuTexture>();
    }
    bool upload(vela::platform::GpuTexture&, const uint32_t*) override { return true; }
    bool beginScene(int32_t width, int32_t height) override {
        rows_ = static_cast<size_t>(width) * static_cast<size_t>(height);
        return true;
    }
    void draw(const vela::platform::TexturedQuad& quad) override { benchmark::DoNotOptimize(quad.corners); }
    bool endScene(std::vector<uint32_t>& rows) override {
        rows.resize(rows_);
        return true;
    }
    bool lost() override { return false; }
    bool reset() override { return true; }

private:
    size_t rows_ = 0;
};

// The engine's CPU time per GPU frame of 200 sprites (the display list walked, quads built,
// nothing uploaded), beside the headless display taking the read-back image as the peer.
void BM_GpuFrameEngineTime(benchmark::State& state) {
    EngineScene scene(kManySprites);
    scene.useGpu(std::make_shared<IdleGpu>());
    scene.render();
    std::vector<uint32_t> image(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::bench::runInTurns(state, [] {}, [&] { scene.render(); }, [&] {
        platform.display().present(image.data(), kScreenWidth, kScreenHeight,
                                   vela::platform::ScreenRect{0, 0, kScreenWidth - 1, kScreenHeight - 1});
    });
}
BENCHMARK(BM_GpuFrameEngineTime)->Unit(benchmark::kMillisecond);

}  // namespace
