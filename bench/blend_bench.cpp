// The cross-fade and the masked transition on 800 × 600 32-bit frames, each run in turns with
// pixman in one loop so that both see the same machine state: blendcopy at a constant level
// beside pixman's OVER through a solid mask of that level (a source without alpha, or one with
// alpha), and acmcopy as the scene calls it (the screen as destination and under frame, an
// 8-bit mask) beside pixman's OVER of an opaque source through an a8 mask. "ratio" is pixman's
// time over ours: 1 is pixman's speed, more is faster. "path" picks the pixel path (see
// pixel_paths.h); "rows" the height: 600 is split into row bands over
// threads, 160 (under the bands' threshold) runs on one thread as pixman does.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine.h"
#include "in_turns.h"
#include "pixel_paths.h"
#include "frame/blend_copies.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int32_t kLevel = 160;  // of 256; pixman's mask alpha is the same weight of 255 near enough
constexpr uint32_t kNoise = 40;  // how far the mask strays from its ramp


struct Bench {
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::mt19937 random{11};

    std::unique_ptr<vela::Frame> frame(bool hasAlpha) {
        std::unique_ptr<vela::Frame> frame = vela::createFrame(kWidth, kHeight, 32, hasAlpha ? vela::kModeImage : 0);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                vela::storePixel32(vela::pixelAddress(*frame, x, y), static_cast<uint32_t>(random()));
            }
        }
        return frame;
    }

    // A transition mask: a diagonal ramp with noise, as wipe masks are drawn.
    std::unique_ptr<vela::Frame> mask() {
        std::unique_ptr<vela::Frame> frame = vela::createFrame(kWidth, kHeight, 8, 0);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                uint32_t ramp = static_cast<uint32_t>((x + y) * 255 / (kWidth + kHeight));
                uint32_t value = std::min<uint32_t>(255, ramp + static_cast<uint32_t>(random()) % kNoise);
                *vela::pixelAddress(*frame, x, y) = static_cast<uint8_t>(value);
            }
        }
        return frame;
    }
};

// The pixman image of a copy of the frame's pixels (rows in pixman's top-down order do not
// matter: every pixel is treated alike).
struct PixmanImage {
    PixmanImage(const vela::Frame& frame, pixman_format_code_t format)
        : pixels(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height * (frame.depth / 8)) {
        int stride = frame.width * frame.depth / 8;
        image = pixman_image_create_bits(format, frame.width, frame.height, reinterpret_cast<uint32_t*>(pixels.data()),
                                         stride);
    }
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;

    std::vector<uint8_t> pixels;  // 4-byte aligned: a vector of bytes from operator new
    pixman_image_t* image = nullptr;
};

// Each timed call starts from the same destination pixels, put back untimed before it.
template <class Ours, class Peer>
void runInTurns(benchmark::State& state, vela::Frame& destination, std::vector<uint8_t>& peerPixels, Ours ours,
                Peer peer) {
    std::vector<uint8_t> saved(peerPixels);  // the peer's pixels start as the destination's
    vela::bench::runInTurns(
        state,
        [&] {
            std::memcpy(destination.pixels, saved.data(), saved.size());
            std::memcpy(peerPixels.data(), saved.data(), saved.size());
        },
        ours, peer);
}

pixman_image_t* solidMask(uint32_t alpha) {
    pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 0x101)};
    return pixman_image_create_solid_fill(&colour);
}

// "alpha": the source without alpha (0: the plain cross-fade) or with it (1: weighted by its alpha).
void BM_BlendcopyVsPixmanOverSolidMask(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    bool sourceAlpha = state.range(1) != 0;
    auto rows = static_cast<int32_t>(state.range(2));
    Bench bench;
    auto source = bench.frame(sourceAlpha);
    auto destination = bench.frame(false);
    PixmanImage pixmanSource(*source, sourceAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8);
    PixmanImage pixmanDestination(*destination, PIXMAN_x8r8g8b8);
    pixman_image_t* mask = solidMask(kLevel * 255 / 256);
    runInTurns(
        state, *destination, pixmanDestination.pixels,
        [&] {
            vela::blendcopy(bench.engine, *source, *destination, {0, 0, 0, 0, kWidth, rows}, kLevel);
        },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, pixmanSource.image, mask, pixmanDestination.image, 0, 0, 0, 0, 0,
                                     0, kWidth, rows);
        });
    pixman_image_unref(mask);
}
BENCHMARK(BM_BlendcopyVsPixmanOverSolidMask)
    ->ArgNames({"path", "alpha", "rows"})
    ->ArgsProduct({vela::bench::kPixelPathArguments, {0, 1}, {kHeight, 160}})
    ->Unit(benchmark::kMicrosecond);

// "mmx": the form of the mix (1, the processor record's usual choice, or 0).
void BM_AcmcopyVsPixmanMaskedOver(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    bool mmx = state.range(1) != 0;
    auto rows = static_cast<int32_t>(state.range(2));
    Bench bench;
    auto source = bench.frame(false);
    auto screen = bench.frame(false);
    auto mask = bench.mask();
    PixmanImage pixmanSource(*source, PIXMAN_x8r8g8b8);
    PixmanImage pixmanScreen(*screen, PIXMAN_x8r8g8b8);
    PixmanImage pixmanMask(*mask, PIXMAN_a8);
    runInTurns(
        state, *screen, pixmanScreen.pixels,
        [&] {
            vela::acmcopy(bench.engine, *screen, *source, *screen, *mask, {0, 0, 0, 0, 0, 0, 0, 0, kWidth, rows},
                          vela::MaskControl{0, 0, 1}, mmx);
        },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, pixmanSource.image, pixmanMask.image, pixmanScreen.image, 0, 0, 0,
                                     0, 0, 0, kWidth, rows);
        });
}
BENCHMARK(BM_AcmcopyVsPixmanMaskedOver)
    ->ArgNames({"path", "mmx", "rows"})
    ->ArgsProduct({vela::bench::kPixelPathArguments, {0, 1}, {kHeight, 160}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
