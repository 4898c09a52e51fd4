// The rotated copy of an 800 × 600 picture onto an 800 × 600 frame, turned by 0.5 radians
// about its centre, beside pixman's bilinear rotation of the same picture (a SRC composite
// through a rotating transform, nothing outside the picture) in the same loop, in turns. The
// argument "path" picks the pixel path (see pixel_paths.h). copyrot
// splits a copy this large over a few threads: "ratio" is the peer's wall time over ours,
// "cpu_ratio" the peer's processor time over ours (all our threads together).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "engine.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/rotated_copies.h"
#include "platform/headless/headless_platform.h"
#include "pixel_paths.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr float kAngle = 0.5f;

using Clock = std::chrono::steady_clock;

// A picture-like source: smooth gradients with some noise, so that neighbours differ a little.
std::unique_ptr<vela::Frame> picture() {
    std::unique_ptr<vela::Frame> frame = vela::createFrame(kWidth, kHeight, 32, 0);
    std::mt19937 random(5);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint32_t noise = random() & 0x0F0F0F;
            uint32_t value = (static_cast<uint32_t>(x * 255 / kWidth) << 16 |
                              static_cast<uint32_t>(y * 255 / kHeight) << 8 | static_cast<uint32_t>((x + y) & 0xFF)) ^
                             noise;
            vela::storePixel32(vela::pixelAddress(*frame, x, y), 0xFF000000u | value);
        }
    }
    return frame;
}

// pixman's images of the same picture (its rows top-down) and of a destination, and the
// transform from destination to source coordinates: the same turn about the centre.
struct PixmanRotation {
    explicit PixmanRotation(const vela::Frame& source)
        : sourcePixels(size_t{kWidth} * kHeight), targetPixels(sourcePixels.size()) {
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                sourcePixels[size_t(y) * kWidth + size_t(x)] = vela::loadPixel32(vela::pixelAddress(source, x, y));
            }
        }
        sourceImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, sourcePixels.data(), kWidth * 4);
        targetImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, targetPixels.data(), kWidth * 4);
        pixman_f_transform turn;
        pixman_f_transform_init_translate(&turn, -kWidth / 2.0, -kHeight / 2.0);
        pixman_f_transform_rotate(&turn, nullptr, std::cos(-double{kAngle}), std::sin(-double{kAngle}));
        pixman_f_transform_translate(&turn, nullptr, kWidth / 2.0, kHeight / 2.0);
        pixman_transform fixed;
        pixman_transform_from_pixman_f_transform(&fixed, &turn);
        pixman_image_set_transform(sourceImage, &fixed);
        pixman_image_set_filter(sourceImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(sourceImage, PIXMAN_REPEAT_NONE);
    }
    ~PixmanRotation() {
        pixman_image_unref(sourceImage);
        pixman_image_unref(targetImage);
    }
    PixmanRotation(const PixmanRotation&) = delete;
    PixmanRotation& operator=(const PixmanRotation&) = delete;

    void run() {
        pixman_image_composite32(PIXMAN_OP_SRC, sourceImage, nullptr, targetImage, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }

    std::vector<uint32_t> sourcePixels, targetPixels;
    pixman_image_t* sourceImage = nullptr;
    pixman_image_t* targetImage = nullptr;
};

struct Times {
    Clock::duration wall{};
    std::clock_t processor = 0;
};

template <class Work>
void timeInto(Times& times, Work work) {
    std::clock_t processorStart = std::clock();
    Clock::time_point start = Clock::now();
    work();
    benchmark::ClobberMemory();
    times.wall += Clock::now() - start;
    times.processor += std::clock() - processorStart;
}

void BM_CopyrotVsPixmanBilinearRotation(benchmark::State& state) {
    if (!vela::bench::choosePixelPath(state)) return;
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};
    std::unique_ptr<vela::Frame> source = picture();
    std::unique_ptr<vela::Frame> destination = vela::createFrame(kWidth, kHeight, 32, 0);
    PixmanRotation peer(*source);
    Times ours, theirs;
    for (auto _ : state) {
        timeInto(ours, [&] {
            vela::copyrot(engine, *destination, 0, 0, kWidth, kHeight, *source, 0, 0, kWidth, kHeight, kAngle);
        });
        timeInto(theirs, [&] { peer.run(); });
    }
    auto perCall = [&](double total) { return total / static_cast<double>(state.iterations()); };
    auto milliseconds = [&](Clock::duration time) {
        return perCall(std::chrono::duration<double, std::milli>(time).count());
    };
    auto processorMilliseconds = [&](std::clock_t time) {
        return perCall(1000.0 * static_cast<double>(time) / CLOCKS_PER_SEC);
    };
    state.counters["ours_ms"] = milliseconds(ours.wall);
    state.counters["peer_ms"] = milliseconds(theirs.wall);
    state.counters["ratio"] = milliseconds(theirs.wall) / milliseconds(ours.wall);
    state.counters["ours_cpu_ms"] = processorMilliseconds(ours.processor);
    state.counters["peer_cpu_ms"] = processorMilliseconds(theirs.processor);
    state.counters["cpu_ratio"] = processorMilliseconds(theirs.processor) / processorMilliseconds(ours.processor);
}
BENCHMARK(BM_CopyrotVsPixmanBilinearRotation)->ArgName("path")->ArgsProduct({vela::bench::kPixelPathArguments})->Unit(benchmark::kMillisecond);

}  // namespace
