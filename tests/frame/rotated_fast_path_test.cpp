// The AVX2 form of the rotated copy gives exactly the plain form's bytes: random pictures,
// sizes, scales, angles (the exact quarter turns among them) and clip positions, with sources
// small enough that runs cross their edges often, and one copy large enough to be split
// over threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>

#include "engine.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/simd_paths.h"
#include "frame/pixel_routines.h"
#include "frame/rotated_copies.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

// The pixel path is a process-wide setting that the comparisons switch back and forth, so the
// fixture records it on construction and puts it back in TearDown; otherwise later tests would run
// on whichever path was set last.
class RotatedFastPath : public ::testing::TestWithParam<PixelPath> {
protected:
    void SetUp() override {
    }
    void TearDown() override { setPixelPath(savedPath); }

    std::unique_ptr<Frame> randomFrame(int32_t width, int32_t height) {
        std::unique_ptr<Frame> frame = createFrame(width, height, 32, 0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                storePixel32(pixelAddress(*frame, x, y), static_cast<uint32_t>(random()));
        }
        return frame;
    }
    // Both ends are inclusive, and low must not exceed high.
    int32_t between(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); }

    struct Call {
        int32_t dx, dy, dw, dh;
        float sx, sy, sw, sh, angle;
    };
    // The copy on the plain and the AVX2 path onto two copies of one destination.
    void expectSameBytes(const Frame& source, const Frame& destination, const Call& call, int trial) {
        // Both frames start from the same pixels, so places the copy leaves alone compare equal
        // and a stray write by one path shows up as a difference.
        std::unique_ptr<Frame> plain = createFrame(destination.width, destination.height, 32, 0);
        std::unique_ptr<Frame> fast = createFrame(destination.width, destination.height, 32, 0);
        // Four bytes a pixel with rows back to back, widened before multiplying.
        size_t bytes = static_cast<size_t>(destination.width) * static_cast<size_t>(destination.height) * 4;
        std::memcpy(plain->pixels, destination.pixels, bytes);
        std::memcpy(fast->pixels, destination.pixels, bytes);
        // Both runs read this one source, so the comparison relies on copyrot leaving it
        // unchanged.
        Frame& from = const_cast<Frame&>(source);
        setPixelPath(PixelPath::Plain);
        copyrot(engine, *plain, call.dx, call.dy, call.dw, call.dh, from, call.sx, call.sy, call.sw, call.sh,
                call.angle);
        setPixelPath(GetParam());
        copyrot(engine, *fast, call.dx, call.dy, call.dw, call.dh, from, call.sx, call.sy, call.sw, call.sh,
                call.angle);
        // A failed ASSERT returns from this helper only, so a caller that loops must check
        // HasFatalFailure itself.
        ASSERT_EQ(std::memcmp(plain->pixels, fast->pixels, bytes), 0)
            << "trial " << trial << ": " << source.width << "×" << source.height << " onto " << destination.width << "×"
            << destination.height << " at " << call.dx << "," << call.dy << " " << call.dw << "×" << call.dh << " from "
            << call.sx << "," << call.sy << " " << call.sw << "×" << call.sh << ", angle " << call.angle;
    }

    // The seed is fixed and each test gets a new fixture, so every test starts from the same point
    // in the sequence.
    std::mt19937 random{20261218};
    PixelPath savedPath = pixelPath();
    // Declared before the engine, which is built from it and must be destroyed first.
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

TEST_P(RotatedFastPath, CopyrotGivesThePlainBytesOnRandomFramesAnglesAndClips) {
    const float quarter = std::numbers::pi_v<float> / 2;
    for (int trial = 0; trial < 3000; ++trial) {
        std::unique_ptr<Frame> source = randomFrame(between(1, 40), between(1, 30));
        std::unique_ptr<Frame> destination = randomFrame(between(1, 90), between(1, 40));
        // Source values move in quarter pixels: offsets from -5 to 5, sizes from 0.25 to 50. About
        // one angle in four is a whole number of quarter turns, up to two full turns either way;
        // the rest lie between -10 and 10 radians.
        Call call{between(-30, destination->width),
                  between(-20, destination->height),
                  between(1, 120),
                  between(1, 60),
                  static_cast<float>(between(-20, 20)) / 4,
                  static_cast<float>(between(-20, 20)) / 4,
                  static_cast<float>(between(1, 200)) / 4,
                  static_cast<float>(between(1, 200)) / 4,
                  between(0, 3) == 0 ? quarter * static_cast<float>(between(-4, 4))
                                     : static_cast<float>(between(-100000, 100000)) / 10000};
        expectSameBytes(*source, *destination, call, trial);
        // Stops at the first mismatch instead of repeating it for the remaining trials.
        if (HasFatalFailure()) return;
    }
}

TEST_P(RotatedFastPath, CopyrotGivesThePlainBytesWhenSplitOverThreads) {
    std::unique_ptr<Frame> source = randomFrame(300, 200);
    std::unique_ptr<Frame> destination = randomFrame(640, 360);
    // The destination rectangle starts 20 columns left of the frame and ends at -20 + 660 = 640,
    // its right edge, so clipping is covered here too.
    expectSameBytes(*source, *destination, {-20, 10, 660, 340, 5, 3, 290, 190, 0.7f}, 0);
}

VELA_TEST_ON_SIMD_PATHS(RotatedFastPath);

}  // namespace
}  // namespace vela
