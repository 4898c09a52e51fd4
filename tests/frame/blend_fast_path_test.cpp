// The SIMD forms and row bands of the blend and mask copies give exactly the plain path's
// bytes: whole operations over random frames, sizes, levels and clip positions, with the
// destination one of the sources (at its own corner and at others) included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "frame/blend_copies.h"
#include "frame/frame_store.h"
#include "frame/pixel_path.h"
#include "frame/simd_paths.h"
#include "frame/pixel_routines.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

// Frames whose pixels come in runs (blue-keyed, transparent, opaque, noisy), so that every
// shortcut of the SIMD forms is taken and left; a few are large enough to be split into bands.
class RandomBlendFrames {
public:
    explicit RandomBlendFrames(uint32_t seed) : random_(seed) {}

    uint32_t next() { return static_cast<uint32_t>(random_()); }
    int32_t below(int32_t bound) { return static_cast<int32_t>(next() % static_cast<uint32_t>(bound)); }
    int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }

    std::unique_ptr<Frame> frame(bool large) {
        int32_t depth = below(5) == 0 ? 8 : 32;
        int32_t width = large ? between(400, 440) : between(1, 40);
        int32_t height = large ? between(340, 370) : between(1, 9);
        std::unique_ptr<Frame> frame = createFrame(width, height, depth, below(2) ? kModeImage : 0);
        size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < count;) {
            size_t run = static_cast<size_t>(between(1, 20));
            uint32_t alpha = below(3) == 0 ? 0 : below(2) == 0 ? 0xFF000000 : 0;
            bool noisyAlpha = below(3) == 0;
            bool keyed = below(6) == 0;
            for (; run > 0 && i < count; --run, ++i) {
                uint32_t value = (keyed ? 0x0000FF : next() & 0xFFFFFF) | (noisyAlpha ? next() << 24 : alpha);
                if (depth == 32) {
                    storePixel32(frame->pixels + 4 * i, value);
                } else {
                    frame->pixels[i] = static_cast<uint8_t>(value);
                }
            }
        }
        return frame;
    }

    // Near the top-left corner in large frames, so that their rectangles stay large.
    int32_t corner(int32_t side, bool large) { return large ? between(-6, 6) : between(-6, side + 2); }
    // The ends of the ranges, values between, and now and then any 32-bit number.
    int32_t level() {
        if (below(8) == 0) return static_cast<int32_t>(next());
        return below(4) == 0 ? (below(2) ? 0 : 256) : between(-20, 280);
    }
    int32_t sharpness() { return below(6) == 0 ? between(-70000, 70000) : between(-2, 12); }

private:
    std::mt19937 random_;
};

size_t frameBytes(const Frame& frame) {
    return static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * static_cast<size_t>(frame.depth / 8);
}

std::unique_ptr<Frame> duplicate(const Frame& frame) {
    std::unique_ptr<Frame> twin = createFrame(frame.width, frame.height, frame.depth, frame.hasAlpha ? kModeImage : 0);
    std::memcpy(twin->pixels, frame.pixels, frameBytes(frame));
    return twin;
}

bool samePixels(const Frame& a, const Frame& b) { return std::memcmp(a.pixels, b.pixels, frameBytes(a)) == 0; }

// One trial: up to four distinct frames, and which of them each role of the operation takes.
struct Trial {
    std::vector<std::unique_ptr<Frame>> frames;
    int32_t roles[4] = {0, 1, 2, 3};  // destination, first source, second source, mask
    int32_t corners[8] = {};          // x and y of each role
    int32_t w = 0, h = 0, level = 0, offset = 0, sharpness = 0;
    bool mmx = false;
};

using Operation = std::function<void(Engine&, std::vector<Frame*>&, const Trial&)>;

class BlendFastPath : public ::testing::TestWithParam<PixelPath> {
protected:
    void SetUp() override {
    }
    void TearDown() override { setPixelPath(savedPath); }

    // Runs the operation on copies of the trial's frames by each path; every frame must match.
    void expectSameFrames(const std::string& name, const Operation& operation, const Trial& trial, int number) {
        std::vector<std::vector<std::unique_ptr<Frame>>> results;
        for (PixelPath path : {PixelPath::Plain, GetParam()}) {
            std::vector<std::unique_ptr<Frame>> copies;
            std::vector<Frame*> roles;
            for (const auto& frame : trial.frames) copies.push_back(duplicate(*frame));
            for (int32_t role : trial.roles) roles.push_back(copies[static_cast<size_t>(role)].get());
            setPixelPath(path);
            operation(engine, roles, trial);
            results.push_back(std::move(copies));
        }
        for (size_t i = 0; i < trial.frames.size(); ++i) {
            const Frame& frame = *trial.frames[i];
            ASSERT_TRUE(samePixels(*results[0][i], *results[1][i]))
                << name << " in trial " << number << ", frame " << i << " (" << frame.width << "×" << frame.height
                << "×" << frame.depth << " a" << frame.hasAlpha << "), roles " << trial.roles[0] << trial.roles[1]
                << trial.roles[2] << trial.roles[3] << ", size " << trial.w << "×" << trial.h << ", level "
                << trial.level;
        }
    }

    PixelPath savedPath = pixelPath();
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

BlendRect blendRect(const Trial& t) {
    return {t.corners[0], t.corners[1], t.corners[2], t.corners[3], t.corners[4], t.corners[5], t.w, t.h};
}

TEST_P(BlendFastPath, OperationsGiveThePlainBytesOnRandomFramesAndRectangles) {
    using Frames = std::vector<Frame*>;
    std::vector<std::pair<std::string, Operation>> operations = {
        {"acopy",
         [](Engine& e, Frames& f, const Trial& t) { acopy(e, *f[0], *f[1], *f[2], blendRect(t), t.level, t.mmx); }},
        {"acmcopy",
         [](Engine& e, Frames& f, const Trial& t) {
             const int32_t* c = t.corners;
             MaskRect rect{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], t.w, t.h};
             acmcopy(e, *f[0], *f[1], *f[2], *f[3], rect, MaskControl{t.level, t.offset, t.sharpness}, t.mmx);
         }},
    };
    using LayerMode = void (*)(Engine&, Frame&, Frame&, Frame&, BlendRect, int32_t);
    for (auto [name, layerMode] : {std::pair<const char*, LayerMode>{"pscopydiv", pscopydiv},
                                   std::pair<const char*, LayerMode>{"addcopy", addcopy},
                                   std::pair<const char*, LayerMode>{"ovlcopy", ovlcopy}}) {
        LayerMode mode = layerMode;  // a lambda cannot capture a structured binding in every compiler
        operations.emplace_back(name, [mode](Engine& e, Frames& f, const Trial& t) {
            mode(e, *f[0], *f[1], *f[2], blendRect(t), t.level);  // the level as opacity
        });
    }
    RandomBlendFrames random(20261218);
    for (int number = 0; number < 3000; ++number) {
        Trial trial;
        bool large = number % 100 == 0;
        for (int i = 0; i < 4; ++i) trial.frames.push_back(random.frame(large));
        // Now and then a source or the mask is the destination frame, at its corner or another.
        for (int role = 1; role < 4; ++role) {
            if (random.below(4) == 0) trial.roles[role] = 0;
        }
        const Frame& destination = *trial.frames[0];
        for (int role = 0; role < 4; ++role) {
            const Frame& frame = *trial.frames[static_cast<size_t>(trial.roles[role])];
            trial.corners[2 * role] = random.corner(frame.width, large);
            trial.corners[2 * role + 1] = random.corner(frame.height, large);
            if (role > 0 && trial.roles[role] == 0 && random.below(2) == 0) {  // its own row, a few pixels aside
                trial.corners[2 * role] = trial.corners[0] + random.between(-10, 10);
                trial.corners[2 * role + 1] = trial.corners[1];
            }
        }
        trial.w = random.between(-2, destination.width + 8);
        trial.h = random.between(-1, destination.height + 3);
        trial.level = random.level();
        trial.offset = random.between(-300, 300);
        trial.sharpness = random.sharpness();
        trial.mmx = random.below(2) == 0;
        for (const auto& [name, operation] : operations) {
            expectSameFrames(name, operation, trial, number);
            if (HasFatalFailure()) return;
        }
    }
}

VELA_TEST_ON_SIMD_PATHS(BlendFastPath);

}  // namespace
}  // namespace vela
