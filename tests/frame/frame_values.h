// Frames made from and read back as lists of pixel values, for the tests of the copies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "platform/headless/headless_platform.h"

namespace vela::testing {

// A frame whose pixels, row by row from the top, are `values` (low bytes for 8 bits).
inline std::unique_ptr<Frame> frameOf(int32_t width, int32_t depth, bool hasAlpha, const std::vector<uint32_t>& values) {
    auto height = static_cast<int32_t>(values.size()) / width;
    std::unique_ptr<Frame> frame = createFrame(width, height, depth, hasAlpha ? kModeImage : 0);
    for (size_t i = 0; i < values.size(); ++i) {
        putPixel(*frame, static_cast<int32_t>(i) % width, static_cast<int32_t>(i) / width, values[i]);
    }
    return frame;
}

// The pixels as point reads them, row by row from the top.
inline std::vector<uint32_t> valuesOf(const Frame& frame) {
    std::vector<uint32_t> values;
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) values.push_back(static_cast<uint32_t>(point(frame, x, y)));
    }
    return values;
}

// A fresh headless engine for operations called directly.
class FrameTest : public ::testing::Test {
protected:
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

}  // namespace vela::testing
