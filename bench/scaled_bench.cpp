// The scaled copies onto an 800 × 600 32-bit frame, each run in turns with pixman in one loop
// so that both see the same machine state: zcopy at 2× beside pixman's nearest-pixel scaling
// (SRC of an x8r8g8b8 source, or OVER of an a8r8g8b8 one onto a frame without alpha),
// zblendcopy at 2× beside the same OVER through a solid mask of its opacity, and
// hzcopy magnifying 2× (400 × 300 → 800 × 600) or reducing 2× (1600 × 1200 → 800 × 600)
// beside pixman's bilinear filter. "ratio" is pixman's time over ours: above 1 is faster than
// pixman. The argument "path" picks the pixel path (see pixel_paths.h).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine.h"
#include "in_turns.h"
#include "pixel_paths.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/scaled_copies.h"
#include "platform/headless/headless_platform.h"
#include "worker_pool.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;


// A frame of random pixels (with alpha: a third transparent, a third opaque) and a pixman
// image of a copy of its pixels.
struct Picture {
    Picture(int32_t width, int32_t height, bool hasAlpha, std::mt19937& random)
        : frame(vela::createFrame(width, height, 32, hasAlpha ? vela::kModeImage : 0)) {
        size_t count = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < count; ++i) {
            auto value = static_cast<uint32_t>(random());
            if (hasAlpha && i % 3 != 2) value = i % 3 == 0 ? value & 0xFFFFFFu : value | 0xFF000000u;
            vela::storePixel32(frame->pixels + i * 4, value);
        }
        pixels.assign(reinterpret_cast<uint32_t*>(frame->pixels), reinterpret_cast<uint32_t*>(frame->pixels) + count);
        image = pixman_image_create_bits(hasAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height, pixels.data(),
                                         width * 4);
    }
    ~Picture() { pixman_image_unref(image); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // pixman samples the source through a transform from destination to source positions.
    void scaleTo(int32_t width, int32_t height, pixman_filter_t filter) {
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(frame->width) / width),
                                    pixman_double_to_fixed(static_cast<double>(frame->height) / height));
        pixman_image_set_transform(image, &transform);
        pixman_image_set_filter(image, filter, nullptr, 0);
        pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    }

    std::unique_ptr<vela::Frame> frame;
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
};

struct Bench {
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::mt19937 random{11};
};

// Ours and pixman's in turns; the output is overwritten whole, so nothing needs restoring.
template <class Ours, class Peer>
void timeBeside(benchmark::State& state, Ours ours, Peer peer) {
    vela::bench::runInTurns(state, [] {}, ours, peer);
}

// zcopy 400 × 300 → 800 × 600; "alpha" 1 draws an alpha source onto a frame without alpha.
void BM_ScaledZcopyVsPixmanNearest(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    bool alpha = state.range(1) != 0;
    Bench bench;
    Picture source(kWidth / 2, kHeight / 2, alpha, bench.random);
    Picture destination(kWidth, kHeight, false, bench.random);
    source.scaleTo(kWidth, kHeight, PIXMAN_FILTER_NEAREST);
    timeBeside(
        state,
        [&] {
            vela::zcopy(bench.engine, *destination.frame, {0, 0, kWidth, kHeight}, *source.frame,
                        {0, 0, kWidth / 2, kHeight / 2});
        },
        [&] {
            pixman_image_composite32(alpha ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, source.image, nullptr, destination.image,
                                     0, 0, 0, 0, 0, 0, kWidth, kHeight);
        });
}
BENCHMARK(BM_ScaledZcopyVsPixmanNearest)
    ->ArgNames({"path", "alpha"})
    ->ArgsProduct({vela::bench::kPixelPathArguments, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// zblendcopy 400 × 300 → 800 × 600 of an alpha source at opacity 128 onto a frame without alpha,
// beside pixman's nearest-pixel OVER through a solid mask of the same opacity.
void BM_ScaledZblendcopyVsPixmanNearestMasked(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    constexpr int32_t kOpacity = 128;
    Bench bench;
    Picture source(kWidth / 2, kHeight / 2, true, bench.random);
    Picture destination(kWidth, kHeight, false, bench.random);
    source.scaleTo(kWidth, kHeight, PIXMAN_FILTER_NEAREST);
    pixman_color_t maskColour{0, 0, 0, static_cast<uint16_t>(kOpacity * 0x101)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&maskColour);
    timeBeside(
        state,
        [&] {
            vela::zblendcopy(bench.engine, *destination.frame, {0, 0, kWidth, kHeight}, *source.frame,
                             {0, 0, kWidth / 2, kHeight / 2}, kOpacity);
        },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, source.image, mask, destination.image, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
        });
    pixman_image_unref(mask);
}
BENCHMARK(BM_ScaledZblendcopyVsPixmanNearestMasked)->ArgName("path")->ArgsProduct({vela::bench::kPixelPathArguments})->Unit(benchmark::kMicrosecond);

// hzcopy magnifying (argument "reduce" 0) or reducing (1) by 2 into 800 × 600, its bands of rows
// on the worker threads (argument "one_thread" 0) or all on one thread (1), as pixman works: the
// copy then runs inside a part of the worker pool, where bands run one after another.
void BM_ScaledHzcopyVsPixmanBilinear(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    bool reduce = state.range(1) != 0, oneThread = state.range(2) != 0;
    Bench bench;
    int32_t sourceWidth = reduce ? kWidth * 2 : kWidth / 2, sourceHeight = reduce ? kHeight * 2 : kHeight / 2;
    Picture source(sourceWidth, sourceHeight, true, bench.random);
    Picture destination(kWidth, kHeight, true, bench.random);
    source.scaleTo(kWidth, kHeight, PIXMAN_FILTER_BILINEAR);
    auto copy = [&] {
        vela::hzcopy(bench.engine, *destination.frame, {0, 0, kWidth, kHeight}, *source.frame,
                     {0, 0, sourceWidth, sourceHeight});
    };
    timeBeside(
        state,
        [&] {
            if (oneThread) {
                vela::runParts(2, [&](int32_t part) {  // the second part, empty, puts the first inside the pool
                    if (part == 0) copy();
                });
            } else {
                copy();
            }
        },
        [&] {
            pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
        });
}
BENCHMARK(BM_ScaledHzcopyVsPixmanBilinear)
    ->ArgNames({"path", "reduce", "one_thread"})
    ->ArgsProduct({vela::bench::kPixelPathArguments, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
