// The SIMD forms of the pixel operations give exactly the plain forms' bytes: the kernels
// over every value their arithmetic can meet, and whole operations over random frames,
// sizes and clip positions, copies within one frame included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/plain_copies.h"
#include "frame/row_kernels.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

constexpr int32_t kRowPixels = 65536;

class FastPath : public ::testing::Test {
protected:
    void SetUp() override {
        fastPaths = supportedSimdPaths();
        if (fastPaths.empty()) GTEST_SKIP() << "this processor runs the plain path only";
    }
    void TearDown() override { setPixelPath(savedPath); }

    // Runs a kernel on a copy of `before` in the plain and in each fast form; the rows must match.
    void expectSameRows(const std::string& what, const std::vector<uint32_t>& before,
                        const std::function<void(const RowKernels&, uint8_t*)>& run) {
        std::vector<uint32_t> plain = before;
        run(plainRowKernels(), reinterpret_cast<uint8_t*>(plain.data()));
        for (PixelPath path : fastPaths) {
            std::vector<uint32_t> fast = before;
            run(rowKernels(path), reinterpret_cast<uint8_t*>(fast.data()));
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(fast[i], plain[i]) << what << ", pixel " << i << " of " << std::hex << before[i];
            }
        }
    }

    std::vector<PixelPath> fastPaths;
    PixelPath savedPath = pixelPath();
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

// Pixel i of a row: one (a, b) pair of 8-bit values from its index, spread over the three
// colour bytes in different orders so that each byte meets every pair.
uint32_t spread(uint32_t alpha, uint32_t i) {
    uint32_t a = i & 255, b = i >> 8;
    return alpha << 24 | a | (b ^ 0x5A) << 8 | ((a * 7 + b) & 255) << 16;
}

TEST_F(FastPath, AlphaMixMatchesTheTableForEverySourceAlphaAndColourPair) {
    std::vector<uint32_t> source(kRowPixels), destination(kRowPixels);
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t i = 0; i < kRowPixels; ++i) {
            source[i] = spread(alpha, i);
            destination[i] = spread(((i * 40503u) >> 8) & 255, (i >> 8) | (i & 255) << 8);  // the pair swapped
        }
        expectSameRows("mix, alpha " + std::to_string(alpha), destination, [&](const RowKernels& k, uint8_t* row) {
            k.mixOpaque32(reinterpret_cast<const uint8_t*>(source.data()), row, kRowPixels);
        });
        if (HasFatalFailure()) return;
    }
}

// Every pair of source and destination alphas, each with kCompositeRounds colour pairs per byte;
// in odd rounds the destination alpha is the same along 256 pixels, so that whole blocks of
// transparent and of opaque destination pixels occur.
constexpr uint32_t kCompositeRounds = 64;
TEST_F(FastPath, CompositingMatchesForEveryPairOfAlphas) {
    std::vector<uint32_t> source(kRowPixels), destination(kRowPixels);
    for (uint32_t round = 0; round < kCompositeRounds; ++round) {
        for (uint32_t i = 0; i < kRowPixels; ++i) {
            uint32_t colours = (i * 2654435761u + round * 40503u) >> 16;
            uint32_t sourceAlpha = round % 2 ? i & 255 : i >> 8;
            uint32_t destinationAlpha = round % 2 ? i >> 8 : i & 255;
            source[i] = spread(sourceAlpha, colours);
            destination[i] = spread(destinationAlpha, (colours >> 8) | (colours & 255) << 8);
        }
        expectSameRows("composite", destination, [&](const RowKernels& k, uint8_t* row) {
            k.compositeOver32(reinterpret_cast<const uint8_t*>(source.data()), row, kRowPixels);
        });
        uint32_t colour = spread(round == 0 ? 1 : round, round * 40503u);
        expectSameRows("solid composite", destination, [&](const RowKernels& k, uint8_t* row) {
            k.compositeSolid32(row, kRowPixels, colour);
        });
        expectSameRows("fade", destination, [&](const RowKernels& k, uint8_t* row) { k.fade32(row, kRowPixels, colour); });
        if (HasFatalFailure()) return;
    }
}

// The translucent fill on a frame with alpha, for fill alphas at the ends and the middle of the
// range and colours with bytes 0, 255 and between: every (destination alpha, colour byte)
// pair in each colour byte, laid out once with the alpha constant along 256 pixels (whole
// transparent and opaque blocks) and once changing from pixel to pixel.
TEST_F(FastPath, SolidCompositingMatchesForEveryDestinationAlphaAndColourByte) {
    const uint32_t fillAlphas[] = {1, 2, 127, 128, 200, 254, 255};
    const uint32_t fillColours[] = {0x000000, 0xFFFFFF, 0xFF8040, 0x01FE7F};
    std::vector<uint32_t> destination(kRowPixels);
    for (bool alphaAlongRow : {true, false}) {
        for (uint32_t i = 0; i < kRowPixels; ++i) {
            uint32_t alpha = alphaAlongRow ? i >> 8 : i & 255, value = alphaAlongRow ? i & 255 : i >> 8;
            destination[i] = alpha << 24 | (value ^ 0x5A) << 16 | value << 8 | (255 - value);
        }
        for (uint32_t fillAlpha : fillAlphas) {
            for (uint32_t fillColour : fillColours) {
                uint32_t colour = fillAlpha << 24 | fillColour;
                expectSameRows("solid composite of " + std::to_string(colour), destination,
                               [&](const RowKernels& k, uint8_t* row) { k.compositeSolid32(row, kRowPixels, colour); });
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The fill's factor table holds one entry per (fill alpha, destination alpha): every fill alpha
// over every (destination alpha, colour byte) pair in each colour byte, with fill colour bytes
// that walk through 0–255 as the alpha does and include both ends.
TEST_F(FastPath, SolidCompositingMatchesForEveryFillAlpha) {
    std::vector<uint32_t> destination(kRowPixels);
    for (uint32_t i = 0; i < kRowPixels; ++i) {
        uint32_t alpha = i >> 8, value = i & 255;
        destination[i] = alpha << 24 | (255 - value) << 16 | (value ^ 0x5A) << 8 | value;
    }
    for (uint32_t fillAlpha = 1; fillAlpha < 256; ++fillAlpha) {
        uint32_t blue = fillAlpha % 3 == 0 ? 0 : fillAlpha * 77 & 255;
        uint32_t green = 255 - fillAlpha, red = fillAlpha * 5 & 255;
        uint32_t colour = fillAlpha << 24 | red << 16 | green << 8 | blue;
        expectSameRows("solid composite of " + std::to_string(colour), destination,
                       [&](const RowKernels& k, uint8_t* row) { k.compositeSolid32(row, kRowPixels, colour); });
        if (HasFatalFailure()) return;
    }
}

// Random frames whose pixels come in runs: keyed, transparent and opaque stretches as well as
// noise, so that the SIMD forms' shortcuts for whole blocks are taken and left.
class RandomFrames {
public:
    explicit RandomFrames(uint32_t seed) : random_(seed) {}

    uint32_t next() { return static_cast<uint32_t>(random_()); }
    int32_t below(int32_t bound) { return static_cast<int32_t>(next() % static_cast<uint32_t>(bound)); }
    int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }

    uint32_t colour() {
        uint32_t alpha = below(3) == 0 ? 0 : below(2) == 0 ? 255 : next() & 255;
        return alpha << 24 | (below(6) == 0 ? 0x00FF00 : next() & 0xFFFFFF);
    }

    std::unique_ptr<Frame> frame() {
        int32_t depth = below(4) == 0 ? 8 : 32;
        std::unique_ptr<Frame> frame = createFrame(between(1, 70), between(1, 12), depth, below(2) ? kModeImage : 0);
        auto* pixels = frame->pixels;
        size_t count = static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height);
        for (size_t i = 0; i < count;) {
            size_t run = static_cast<size_t>(between(1, 24));
            uint32_t alpha = below(3) == 0 ? 0 : below(2) == 0 ? 0xFF000000 : 0;
            bool noisyAlpha = below(3) == 0;
            bool keyed = below(5) == 0;
            for (; run > 0 && i < count; --run, ++i) {
                uint32_t value = (keyed ? 0x00FF00 : next() & 0xFFFFFF) | (noisyAlpha ? next() << 24 : alpha);
                if (depth == 32) storePixel32(pixels + 4 * i, value); else pixels[i] = static_cast<uint8_t>(value);
            }
        }
        return frame;
    }

    CopyRect rect(const Frame& source, const Frame& destination) {
        return {between(-8, source.width + 2),      between(-4, source.height + 2),
                between(-8, destination.width + 2), between(-4, destination.height + 2),
                between(-4, destination.width + 10), between(-2, destination.height + 4)};
    }

private:
    std::mt19937 random_;
};

std::unique_ptr<Frame> duplicate(const Frame& frame) {
    std::unique_ptr<Frame> twin = createFrame(frame.width, frame.height, frame.depth, frame.hasAlpha ? kModeImage : 0);
    std::memcpy(twin->pixels, frame.pixels,
                static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * static_cast<size_t>(frame.depth / 8));
    return twin;
}

bool samePixels(const Frame& a, const Frame& b) {
    return std::memcmp(a.pixels, b.pixels,
                       static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * static_cast<size_t>(a.depth / 8)) == 0;
}

TEST_F(FastPath, OperationsGiveThePlainBytesOnRandomFramesAndRectangles) {
    using Operation = std::function<void(Engine&, Frame&, Frame&, CopyRect, uint32_t)>;
    const std::vector<std::pair<std::string, Operation>> operations = {
        {"copy", [](Engine& e, Frame& s, Frame& d, CopyRect r, uint32_t) { copy(e, s, d, r); }},
        {"ccopy", [](Engine& e, Frame& s, Frame& d, CopyRect r, uint32_t) { ccopy(e, s, d, r); }},
        {"ncopy", [](Engine& e, Frame& s, Frame& d, CopyRect r, uint32_t) { ncopy(e, s, d, r); }},
        {"full", [](Engine& e, Frame&, Frame& d, CopyRect r, uint32_t c) { full(e, d, r.dx, r.dy, r.w, r.h, c); }},
        {"fulla", [](Engine& e, Frame&, Frame& d, CopyRect r, uint32_t c) { fulla(e, d, r.dx, r.dy, r.w, r.h, c); }},
    };
    RandomFrames random(20240611);
    for (int trial = 0; trial < 6000; ++trial) {
        std::unique_ptr<Frame> source = random.frame();
        bool oneFrame = random.below(3) == 0;
        std::unique_ptr<Frame> destination = oneFrame ? nullptr : random.frame();
        const Frame& target = oneFrame ? *source : *destination;
        CopyRect rect = random.rect(*source, target);
        if (oneFrame && random.below(2) == 0) {  // onto its own rows, a few pixels aside
            rect.dy = rect.sy;
            rect.dx = rect.sx + random.between(-9, 9);
        }
        uint32_t colour = random.colour();
        for (const auto& [name, operation] : operations) {
            std::unique_ptr<Frame> plainSource = duplicate(*source);
            std::unique_ptr<Frame> plainTarget = oneFrame ? nullptr : duplicate(target);
            Frame& plainDestination = oneFrame ? *plainSource : *plainTarget;
            setPixelPath(PixelPath::Plain);
            operation(engine, *plainSource, plainDestination, rect, colour);
            for (PixelPath path : fastPaths) {
                std::unique_ptr<Frame> fastSource = duplicate(*source);
                std::unique_ptr<Frame> fastTarget = oneFrame ? nullptr : duplicate(target);
                Frame& fastDestination = oneFrame ? *fastSource : *fastTarget;
                setPixelPath(path);
                operation(engine, *fastSource, fastDestination, rect, colour);
                ASSERT_TRUE(samePixels(plainDestination, fastDestination))
                    << name << " on " << pixelPathName(path) << " in trial " << trial << (oneFrame ? " within one frame" : "") << ": "
                    << source->width << "×" << source->height << "×" << source->depth << " a" << source->hasAlpha
                    << " onto " << target.width << "×" << target.height << "×" << target.depth << " a" << target.hasAlpha
                    << ", rect " << rect.sx << "," << rect.sy << " → " << rect.dx << "," << rect.dy << " " << rect.w
                    << "×" << rect.h << ", colour " << std::hex << colour;
            }
        }
    }
}

}  // namespace
}  // namespace vela
