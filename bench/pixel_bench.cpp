// Pixel operations on an 800 × 600 32-bit frame, each run in turns with its peer in one loop
// so that both see the same machine state: the same-format copy beside memcpy of the frame's
// bytes, and the alpha-source transparent copy and the translucent fills beside pixman's OVER
// (a8r8g8b8 source, or a solid one for the fills, onto x8r8g8b8 or a8r8g8b8). "ratio" is the
// peer's time over ours: 1 is the peer's speed, more is faster. The argument "path" picks
// the pixel path (see pixel_paths.h); "picture" the pixels: random
// bytes, alpha included (0), or a picture as frames with alpha hold them (1): an opaque body
// with transparent margins and soft edges.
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
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/plain_copies.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;
constexpr uint32_t kFillColour = 0x80FF8040;


constexpr int32_t kMargin = 60, kEdge = 4;  // of the picture: transparent, then ramping up

// An engine with no sprites, and frames of random or picture-like pixels.
struct Bench {
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::mt19937 random{7};

    std::unique_ptr<vela::Frame> frame(bool hasAlpha, bool picture = false) {
        std::unique_ptr<vela::Frame> frame = vela::createFrame(kWidth, kHeight, 32, hasAlpha ? vela::kModeImage : 0);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                auto value = static_cast<uint32_t>(random());
                if (picture) value = (value & 0xFFFFFF) | pictureAlpha(x, y) << 24;
                vela::storePixel32(vela::pixelAddress(*frame, x, y), value);
            }
        }
        return frame;
    }

    static uint32_t pictureAlpha(int32_t x, int32_t y) {
        int32_t inside = std::min({x - kMargin, kWidth - 1 - kMargin - x, y - kMargin, kHeight - 1 - kMargin - y});
        return inside < 0 ? 0 : inside >= kEdge ? 255 : static_cast<uint32_t>(255 * (inside + 1) / (kEdge + 1));
    }
};

// The pixman image of a copy of the frame's pixels.
struct PixmanImage {
    PixmanImage(const vela::Frame& frame, pixman_format_code_t format) : pixels(kFrameBytes / 4) {
        std::memcpy(pixels.data(), frame.pixels, kFrameBytes);
        image = pixman_image_create_bits(format, kWidth, kHeight, pixels.data(), kWidth * 4);
    }
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;

    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
};

// Puts the frame's first pixels back into it and into the peer's image.
struct Restorer {
    Restorer(vela::Frame& frameToRestore, std::vector<uint32_t>& peerPixels)
        : frame(frameToRestore), peer(peerPixels), saved(frameToRestore.pixels, frameToRestore.pixels + kFrameBytes) {}
    void operator()() const {
        std::memcpy(frame.pixels, saved.data(), kFrameBytes);
        std::memcpy(peer.data(), saved.data(), kFrameBytes);
    }
    vela::Frame& frame;
    std::vector<uint32_t>& peer;
    std::vector<uint8_t> saved;
};

void BM_PixelCopyVsMemcpy(benchmark::State& state) {
    Bench bench;
    auto source = bench.frame(false);
    auto destination = bench.frame(false);
    std::vector<uint8_t> target(kFrameBytes);
    vela::bench::runInTurns(
        state, [] {}, [&] { vela::copy(bench.engine, *source, *destination, {0, 0, 0, 0, kWidth, kHeight}); },
        [&] {
            std::memcpy(target.data(), source->pixels, kFrameBytes);
            benchmark::DoNotOptimize(target.data());
        });
}
BENCHMARK(BM_PixelCopyVsMemcpy)->Unit(benchmark::kMicrosecond);

void BM_PixelCcopyAlphaVsPixmanOver(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    Bench bench;
    auto source = bench.frame(true, state.range(1) != 0);
    auto destination = bench.frame(false);
    PixmanImage pixmanSource(*source, PIXMAN_a8r8g8b8);
    PixmanImage pixmanDestination(*destination, PIXMAN_x8r8g8b8);
    vela::bench::runInTurns(
        state, Restorer(*destination, pixmanDestination.pixels), [&] { vela::ccopy(bench.engine, *source, *destination, {0, 0, 0, 0, kWidth, kHeight}); },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, pixmanSource.image, nullptr, pixmanDestination.image, 0, 0, 0, 0,
                                     0, 0, kWidth, kHeight);
        });
}
BENCHMARK(BM_PixelCcopyAlphaVsPixmanOver)
    ->ArgNames({"path", "picture"})
    ->ArgsProduct({vela::bench::kPixelPathArguments, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The translucent fill onto a frame without alpha (argument "alpha" 0) or with it (1).
void BM_PixelFullaVsPixmanOver(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    bool hasAlpha = state.range(1) != 0;
    Bench bench;
    auto destination = bench.frame(hasAlpha, state.range(2) != 0);
    PixmanImage pixmanDestination(*destination, hasAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8);
    auto channel16 = [](int shift) { return static_cast<uint16_t>(((kFillColour >> shift) & 0xFF) * 0x101); };
    pixman_color_t colour{channel16(16), channel16(8), channel16(0), channel16(24)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    vela::bench::runInTurns(
        state, Restorer(*destination, pixmanDestination.pixels), [&] { vela::fulla(bench.engine, *destination, 0, 0, kWidth, kHeight, kFillColour); },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, pixmanDestination.image, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
        });
    pixman_image_unref(solid);
}
BENCHMARK(BM_PixelFullaVsPixmanOver)
    ->ArgNames({"path", "alpha", "picture"})
    ->ArgsProduct({vela::bench::kPixelPathArguments, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
