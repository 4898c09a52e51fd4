// The fast forms of the scaled copies give exactly the plain forms' bytes: the row kernels over
// every pair of colour bytes and a wide range of fractions, and whole copies over random frames,
// sizes, scale factors (mirrored ones included) and clip positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/scaled_copies.h"
#include "frame/scaled_kernels.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

constexpr int32_t kPairs = 65536;  // every (a, b) pair of bytes

class ScaledFastPath : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pixelPathSupported(PixelPath::Avx2) || !avx2ScaledKernels())
            GTEST_SKIP() << "this processor runs the plain path only";
    }
    void TearDown() override { setPixelPath(savedPath); }

    // Alpha bytes 0 and 255 are the kernels' special cases: a third of the pixels each.
    uint32_t randomPixel() {
        auto value = static_cast<uint32_t>(random());
        switch (random() % 3) {
            case 0: return value & 0x00FFFFFFu;
            case 1: return value | 0xFF000000u;
            default: return value;
        }
    }
    std::unique_ptr<Frame> randomFrame(int32_t width, int32_t height, bool hasAlpha) {
        std::unique_ptr<Frame> frame = createFrame(width, height, 32, hasAlpha ? kModeImage : 0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) storePixel32(pixelAddress(*frame, x, y), randomPixel());
        }
        return frame;
    }
    int32_t between(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); }

    PixelPath savedPath = pixelPath();
    std::mt19937 random{20261218};
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

// Pixel i of the upper row's pairs: (i & 255, i >> 8) in blue, swapped in green, mixed in red.
uint32_t pairPixel(uint32_t i, bool second, uint32_t alpha) {
    uint32_t a = i & 255, b = i >> 8;
    if (second) std::swap(a, b);
    return alpha << 24 | ((a * 7 + b) & 255) << 16 | b << 8 | a;
}

// The two steps of the magnifying mix, one source row along and two rows down.
std::vector<uint32_t> magnified(const ScaledKernels& kernels, const uint32_t* upper, const uint32_t* lower,
                                const MagnifiedColumns& columns, int32_t fy) {
    std::vector<int32_t> values(6 * kPairs * 2);
    auto mixAt = [&](int32_t which) {
        int32_t* base = values.data() + which * 6 * kPairs;
        return RowMix{base,
                      base + kPairs,
                      base + 2 * kPairs,
                      base + 3 * kPairs,
                      reinterpret_cast<uint32_t*>(base + 4 * kPairs),
                      base + 5 * kPairs};
    };
    kernels.mixAlongRow(reinterpret_cast<const uint8_t*>(upper), columns, kPairs, mixAt(0));
    kernels.mixAlongRow(reinterpret_cast<const uint8_t*>(lower), columns, kPairs, mixAt(1));
    std::vector<uint32_t> pixels(kPairs);
    kernels.mixDownColumns(mixAt(0), mixAt(1), fy, kPairs, reinterpret_cast<uint8_t*>(pixels.data()));
    return pixels;
}

TEST_F(ScaledFastPath, MagnifyKernelsMatchForEveryPairOfBytes) {
    std::vector<uint32_t> upper(2 * kPairs), lower(2 * kPairs);
    std::vector<int32_t> left(kPairs), right(kPairs), fractions(kPairs);
    for (uint32_t i = 0; i < kPairs; ++i) {
        upper[2 * i] = pairPixel(i, false, i & 255);
        upper[2 * i + 1] = pairPixel(i, true, i >> 8);
        lower[2 * i] = i % 5 == 0 ? upper[2 * i] : static_cast<uint32_t>(random());  // some four equal neighbours
        lower[2 * i + 1] = i % 5 == 0 ? upper[2 * i] : static_cast<uint32_t>(random());
        if (i % 5 == 0) upper[2 * i + 1] = upper[2 * i];
        left[i] = static_cast<int32_t>(2 * i);
        right[i] = static_cast<int32_t>(2 * i + 1);
    }
    ColumnWindows windows = columnWindows(left, &right, 2 * kPairs);  // none: the kernels gather
    MagnifiedColumns columns{left.data(),
                             right.data(),
                             fractions.data(),
                             windows.starts.data(),
                             windows.firstOffsets.data(),
                             windows.secondOffsets.data()};
    // Fractions from -255 (mirrored copies) to 255, each meeting every pair in turn.
    for (int32_t fy : {-255, -128, -1, 0, 1, 77, 128, 255}) {
        for (int32_t round = 0; round < 4; ++round) {
            for (int32_t i = 0; i < kPairs; ++i) fractions[static_cast<size_t>(i)] = (i * 7 + round * 131) % 511 - 255;
            std::vector<uint32_t> plain = magnified(plainScaledKernels(), upper.data(), lower.data(), columns, fy);
            std::vector<uint32_t> fast = magnified(*avx2ScaledKernels(), upper.data(), lower.data(), columns, fy);
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(fast[i], plain[i]) << "pixel " << i << ", fx " << fractions[i] << ", fy " << fy;
            }
        }
    }
}

// Columns at random (gathered, some outside the source) and columns stepped as scaling steps
// them, forwards and backwards (loaded in windows of eight).
TEST_F(ScaledFastPath, GatherKernelsMatchForScatteredAndSteppedColumns) {
    std::vector<uint32_t> source(kPairs);
    for (uint32_t i = 0; i < kPairs; ++i)
        source[i] = pairPixel(i, false, (i * 40503u >> 8) & 255) ^ (i % 3 == 0 ? 0xFF000000u : 0);
    std::vector<int32_t> scattered(kPairs), stepped(kPairs);
    for (int32_t& column : scattered) column = random() % 9 == 0 ? -1 : between(0, kPairs - 1);
    for (int32_t i = 0; i < kPairs; ++i) {
        int32_t run = i / 4096;  // runs of scale factors 1/8 to 2, every other one turned over
        int32_t column = i % 4096 * (run % 8 + 1) / 4;
        stepped[static_cast<size_t>(i)] = run % 2 ? kPairs - 1 - column : column;
    }
    std::vector<uint32_t> before(kPairs);
    for (uint32_t& pixel : before) pixel = randomPixel();
    auto sourceRow = reinterpret_cast<const uint8_t*>(source.data());
    for (const std::vector<int32_t>* columns : {&scattered, &stepped}) {
        ColumnWindows windows = columnWindows(*columns, nullptr, kPairs);
        SampledColumns sampled{columns->data(), windows.starts.data(), windows.firstOffsets.data()};
        for (auto kernel : {&ScaledKernels::gatherWords, &ScaledKernels::gatherOver}) {
            std::vector<uint32_t> plain = before, fast = before;
            (plainScaledKernels().*kernel)(sourceRow, sampled, kPairs, reinterpret_cast<uint8_t*>(plain.data()));
            (avx2ScaledKernels()->*kernel)(sourceRow, sampled, kPairs, reinterpret_cast<uint8_t*>(fast.data()));
            ASSERT_EQ(fast, plain);
        }
    }
}

constexpr int32_t kTrials = 600;
constexpr int32_t kLargeTrialEvery = 50;  // large enough for bands of rows on several threads

TEST_F(ScaledFastPath, WholeCopiesMatchOnRandomFramesAndRectangles) {
    for (int32_t trial = 0; trial < kTrials; ++trial) {
        bool large = trial % kLargeTrialEvery == 0;
        int32_t side = large ? 500 : 40;
        auto source = randomFrame(between(1, side), between(1, side), random() % 2 == 0);
        auto before = randomFrame(between(1, side), between(1, side), random() % 2 == 0);
        auto scaledSide = [&](int32_t frameSide) {
            int32_t size = between(0, 2 * frameSide);
            return random() % 4 == 0 ? -size : size;
        };
        FrameRect from{between(-10, source->width), between(-10, source->height), scaledSide(source->width),
                       scaledSide(source->height)};
        FrameRect to{between(-20, before->width), between(-20, before->height), scaledSide(before->width),
                     scaledSide(before->height)};
        bool filtered = trial % 2 == 1;
        auto bytes = static_cast<size_t>(before->width) * before->height * 4;
        std::vector<std::vector<uint8_t>> results;
        for (PixelPath path : {PixelPath::Plain, PixelPath::Avx2}) {
            setPixelPath(path);
            std::unique_ptr<Frame> destination =
                createFrame(before->width, before->height, 32, before->hasAlpha ? kModeImage : 0);
            std::memcpy(destination->pixels, before->pixels, bytes);
            if (filtered) {
                hzcopy(engine, *destination, to, *source, from);
            } else {
                zcopy(engine, *destination, to, *source, from);
            }
            results.emplace_back(destination->pixels, destination->pixels + bytes);
        }
        ASSERT_EQ(results[1], results[0])
            << (filtered ? "hzcopy" : "zcopy") << " trial " << trial << ": to " << to.x << "," << to.y << " " << to.w
            << "x" << to.h << " from " << from.x << "," << from.y << " " << from.w << "x" << from.h;
    }
}

}  // namespace
}  // namespace vela
