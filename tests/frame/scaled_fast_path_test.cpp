// The fast forms of the scaled copies give exactly the plain forms' bytes: the row kernels over
// every pair of colour bytes, a wide range of fractions and every average of the reducing copy,
// and whole copies over random frames, sizes, scale factors (mirrored ones included), clip
// positions and opacities.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/simd_paths.h"
#include "frame/pixel_routines.h"
#include "frame/scaled_copies.h"
#include "frame/scaled_kernels.h"
#include "frame/square_root.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

constexpr int32_t kPairs = 65536;  // every (a, b) pair of bytes

class ScaledFastPath : public ::testing::TestWithParam<PixelPath> {
protected:
    void SetUp() override {
        setPixelPath(GetParam());
        fastKernels = currentScaledKernels();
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

    // The bytes of a copy of `before`, after `draw` on the plain path and then on the fast one.
    template <class Draw>
    std::vector<std::vector<uint8_t>> onBothPaths(const Frame& before, Draw draw) {
        auto bytes = static_cast<size_t>(before.width) * before.height * 4;
        std::vector<std::vector<uint8_t>> results;
        for (PixelPath path : {PixelPath::Plain, GetParam()}) {
            setPixelPath(path);
            std::unique_ptr<Frame> destination =
                createFrame(before.width, before.height, 32, before.hasAlpha ? kModeImage : 0);
            std::memcpy(destination->pixels, before.pixels, bytes);
            draw(*destination);
            results.emplace_back(destination->pixels, destination->pixels + bytes);
        }
        return results;
    }

    PixelPath savedPath = pixelPath();
    const ScaledKernels* fastKernels = nullptr;  // the path's kernels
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

TEST_P(ScaledFastPath, MagnifyKernelsMatchForEveryPairOfBytes) {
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
            std::vector<uint32_t> fast = magnified(*fastKernels, upper.data(), lower.data(), columns, fy);
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(fast[i], plain[i]) << "pixel " << i << ", fx " << fractions[i] << ", fy " << fy;
            }
        }
    }
}

// Columns at random (gathered, some outside the source) and columns stepped as scaling steps
// them, forwards and backwards (loaded in windows of eight).
TEST_P(ScaledFastPath, GatherKernelsMatchForScatteredAndSteppedColumns) {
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
            (fastKernels->*kernel)(sourceRow, sampled, kPairs, reinterpret_cast<uint8_t*>(fast.data()));
            ASSERT_EQ(fast, plain);
        }
        for (auto kernel : {&ScaledKernels::fadeWords, &ScaledKernels::fadeOver}) {
            for (uint32_t opacity : {0u, 1u, 128u, 254u, 255u}) {
                std::vector<uint32_t> plain = before, fast = before;
                (plainScaledKernels().*kernel)(sourceRow, sampled, kPairs, opacity,
                                               reinterpret_cast<uint8_t*>(plain.data()));
                (fastKernels->*kernel)(sourceRow, sampled, kPairs, opacity,
                                               reinterpret_cast<uint8_t*>(fast.data()));
                ASSERT_EQ(fast, plain) << "opacity " << opacity;
            }
        }
    }
}

// The SIMD forms take isqrt as floor(sqrt(v)), which the table's correction step gives for
// every input.
TEST(ScaledFastPathRoot, IsqrtIsTheWholePartOfTheRootOfEveryInput) {
    for (int32_t v = 0; v < 65536; ++v) {
        int32_t root = isqrt(v);
        ASSERT_TRUE(root * root <= v && (root + 1) * (root + 1) > v) << v;
    }
}

// The reducing kernel with two taps per lane: a white pixel weighing w and a pixel weighing
// 65536 − w. Where the second is black the lanes' averages run through every square 0..65025,
// so the root is checked on all of them; random second pixels and rows mixed by their weights
// check the sums. Weights of a whole take the 32-bit products, the others the halved ones.
TEST_P(ScaledFastPath, ReduceKernelsMatchForEveryAverage) {
    constexpr int32_t kLanesTried = 65537;
    auto groups = (kLanesTried + kScaledLanes - 1) / kScaledLanes;
    std::vector<uint32_t> blackRow(2 * static_cast<size_t>(groups) * kScaledLanes), randomRow(blackRow.size());
    for (size_t i = 0; i < blackRow.size(); ++i) {
        blackRow[i] = i % 2 == 0 ? 0xFFFFFFFFu : 0;
        randomRow[i] = i % 2 == 0 ? 0xFFFFFFFFu : randomPixel();
    }
    for (bool wholeWeights : {true, false}) {
        ReducedColumns reduced;
        reduced.groups = groups;
        for (int32_t group = 0; group < groups; ++group) {
            reduced.tapStarts.push_back(static_cast<int32_t>(reduced.columns.size()));
            for (int32_t tap = 0; tap < 2; ++tap) {
                for (int32_t lane = 0; lane < kScaledLanes; ++lane) {
                    int32_t i = group * kScaledLanes + lane;
                    // 0..65536, or 2..65534 where each weight must be halved
                    auto white = static_cast<uint32_t>(wholeWeights ? i % 65537 : 2 + i % 65533);
                    reduced.columns.push_back(2 * i + tap);
                    reduced.weights.push_back(tap == 0 ? white : kFullWeight - white);
                    reduced.windowStarts.push_back(-1);
                }
            }
            reduced.groupWindows.push_back(-1);
        }
        reduced.tapStarts.push_back(static_cast<int32_t>(reduced.columns.size()));
        reduced.windowOffsets.assign(reduced.columns.size(), 0);
        halveWeights(reduced);
        findColumnPairs(reduced);
        ASSERT_EQ(reduced.halvedWeights, !wholeWeights);
        auto black = reinterpret_cast<const uint8_t*>(blackRow.data());
        auto mixed = reinterpret_cast<const uint8_t*>(randomRow.data());
        const uint8_t* rowSets[][2] = {{black, nullptr}, {mixed, nullptr}, {black, mixed}};
        const uint32_t rowWeights[][2] = {{kFullWeight, 0}, {kFullWeight, 0}, {40000, kFullWeight - 40000}};
        for (size_t set = 0; set < std::size(rowSets); ++set) {
            ReducedRows rows{rowSets[set], rowWeights[set], rowSets[set][1] ? 2 : 1};
            std::vector<uint32_t> plain(kLanesTried), fast(kLanesTried);
            plainScaledKernels().reduceRows(rows, reduced, kLanesTried, reinterpret_cast<uint8_t*>(plain.data()));
            fastKernels->reduceRows(rows, reduced, kLanesTried, reinterpret_cast<uint8_t*>(fast.data()));
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(fast[i], plain[i]) << "lane " << i << ", row set " << set << (wholeWeights ? ", whole" : "");
            }
        }
    }
}

constexpr int32_t kTrials = 900;
constexpr int32_t kLargeTrialEvery = 50;  // large enough for bands of rows on several threads

TEST_P(ScaledFastPath, WholeCopiesMatchOnRandomFramesAndRectangles) {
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
        enum class Copy { Nearest, Filtered, Translucent } copy = static_cast<Copy>(trial % 3);
        int32_t opacity = between(-20, 280);  // beyond 0..255 too, which the copy keeps to that range
        auto results = onBothPaths(*before, [&](Frame& destination) {
            switch (copy) {
                case Copy::Nearest: zcopy(engine, destination, to, *source, from); break;
                case Copy::Filtered: hzcopy(engine, destination, to, *source, from); break;
                case Copy::Translucent: zblendcopy(engine, destination, to, *source, from, opacity); break;
            }
        });
        const char* names[] = {"zcopy", "hzcopy", "zblendcopy"};
        ASSERT_EQ(results[1], results[0])
            << names[static_cast<int>(copy)] << " trial " << trial << ", opacity " << opacity << ": to " << to.x
            << "," << to.y << " " << to.w
            << "x" << to.h << " from " << from.x << "," << from.y << " " << from.w << "x" << from.h;
    }
}

// Reductions by exactly two across take the paired form wherever a group's sixteen source
// columns lie inside the source, the general form at the edges around it (a source rectangle
// partly outside, a clipped destination, a short last group); the rows halved, kept whole or
// scaled by any other factor (row weights of other powers of two, of none, in several runs).
TEST_P(ScaledFastPath, HalvingCopiesMatchOnRandomFramesAndRectangles) {
    constexpr int32_t kHalvingTrials = 300;
    for (int32_t trial = 0; trial < kHalvingTrials; ++trial) {
        bool large = trial % kLargeTrialEvery == 0;
        int32_t side = large ? 600 : 90;
        auto source = randomFrame(between(16, side), between(1, side), random() % 2 == 0);
        auto before = randomFrame(between(1, side), between(1, side), random() % 2 == 0);
        int32_t width = between(1, before->width + 20), height = between(1, before->height + 20);
        int32_t sourceHeights[] = {2 * height, height, 4 * height, between(1, 3 * height)};
        FrameRect from{between(-20, source->width - 16), between(-10, source->height), 2 * width,
                       sourceHeights[random() % std::size(sourceHeights)]};
        FrameRect to{between(-20, before->width), between(-20, before->height), width, height};
        auto results = onBothPaths(*before, [&](Frame& destination) { hzcopy(engine, destination, to, *source, from); });
        ASSERT_EQ(results[1], results[0]) << "trial " << trial << ": to " << to.x << "," << to.y << " " << to.w << "x"
                                          << to.h << " from " << from.x << "," << from.y << " " << from.w << "x"
                                          << from.h << " of " << source->width << "x" << source->height;
    }
}

VELA_TEST_ON_SIMD_PATHS(ScaledFastPath);

}  // namespace
}  // namespace vela
