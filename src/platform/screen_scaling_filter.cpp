/*
 * Magnifies a picture by blending neighbours of a whole-factor enlargement that is never stored.
 * sharpBilinear asks prescaleFactor for that factor, sampleAt places the output columns and rows
 * in the enlarged picture, and mix blends across and then down. Blends inside one enlarged pixel
 * mix equal colours, which keeps its interior sharp and softens just the seams.
 */
#include "platform/screen_scaling_filter.h"

#include <algorithm>
#include <cmath>

#include "platform/screen_scaling.h"

namespace vela::platform {

namespace {

// Where the linear step samples the prescaled picture for one output column or row: the
// two neighbours and the weight of the second, clamped at the edges.
struct Sample {
    int32_t first = 0, second = 0;
    float weight = 0;
};

Sample sampleAt(int32_t out, int32_t outSize, int32_t prescaledSize) {
    // The halves align pixel centres. With 4 prescaled columns drawn into 5, output 0 falls at
    // -0.1 and is clamped to 0, output 1 at 0.7 and output 2 at 1.5, halfway between columns 1 and
    // 2.
    float at = (static_cast<float>(out) + 0.5f) * static_cast<float>(prescaledSize) / static_cast<float>(outSize) - 0.5f;
    at = std::clamp(at, 0.0f, static_cast<float>(prescaledSize - 1));
    Sample sample;
    sample.first = static_cast<int32_t>(std::floor(at));
    // At the last column both neighbours are the same one, so the lookup stays inside the picture.
    sample.second = std::min(sample.first + 1, prescaledSize - 1);
    sample.weight = at - static_cast<float>(sample.first);
    return sample;
}

uint32_t mix(uint32_t a, uint32_t b, float weight) {
    uint32_t result = 0;
    // Blue, green and red are mixed apart so that no channel carries into the next; the top byte
    // of the result stays 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        float channel = static_cast<float>((a >> shift) & 0xFF) * (1 - weight) + static_cast<float>((b >> shift) & 0xFF) * weight;
        result |= static_cast<uint32_t>(std::lround(channel)) << shift;
    }
    return result;
}

}  // namespace

std::vector<uint32_t> sharpBilinear(const std::vector<uint32_t>& topDown, int32_t width, int32_t height,
                                    int32_t outWidth, int32_t outHeight) {
    int32_t factor = prescaleFactor(ScaledView{0, 0, outWidth, outHeight, width, height, false});
    int32_t prescaledWidth = width * factor, prescaledHeight = height * factor;
    auto prescaled = [&](int32_t x, int32_t y) {
        // Dividing by the factor stands for the repeated pixels: at factor 2, columns 2 and 3 both
        // read source column 1.
        return topDown[static_cast<size_t>(y / factor) * static_cast<size_t>(width) + static_cast<size_t>(x / factor)];
    };
    // The column samples are the same for all rows, so they are worked out once.
    std::vector<Sample> columns(static_cast<size_t>(outWidth));
    for (int32_t x = 0; x < outWidth; ++x) columns[static_cast<size_t>(x)] = sampleAt(x, outWidth, prescaledWidth);
    std::vector<uint32_t> out(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
    for (int32_t y = 0; y < outHeight; ++y) {
        Sample row = sampleAt(y, outHeight, prescaledHeight);
        for (int32_t x = 0; x < outWidth; ++x) {
            const Sample& column = columns[static_cast<size_t>(x)];
            uint32_t top = mix(prescaled(column.first, row.first), prescaled(column.second, row.first), column.weight);
            uint32_t bottom = mix(prescaled(column.first, row.second), prescaled(column.second, row.second), column.weight);
            out[static_cast<size_t>(y) * static_cast<size_t>(outWidth) + static_cast<size_t>(x)] = mix(top, bottom, row.weight);
        }
    }
    return out;
}

}  // namespace vela::platform
