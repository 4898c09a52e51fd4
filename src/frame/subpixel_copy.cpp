#include "frame/subpixel_copy.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/clipping.h"
#include "frame/pixel_routines.h"
#include "frame/plain_copies.h"
#include "frame/scaled_geometry.h"
#include "scene/frame_changed.h"

namespace vela {

namespace {

// Source positions are kept where their whole parts and the clipping sums fit 32 bits.
constexpr double kLargestPosition = 0x1p30;
constexpr int32_t kLevels = 256;
constexpr int32_t kLargestLevel = kLevels - 1;

using LevelTable = std::array<int32_t, kLevels>;

// The four weighted linear tables of the neighbours: top left, top right, bottom left, bottom
// right. The ones whose weight is 0 stay empty and add nothing.
struct WeightTables {
    LevelTable topLeft{}, topRight{}, bottomLeft{}, bottomRight{};
};

// E[k] = (int)(255 (k / 255)^(1/g)): a linear level back to an encoded byte.
LevelTable encodingTable(double gamma) {
    LevelTable table{};
    for (int32_t k = 0; k < kLevels; ++k) {
        table[static_cast<size_t>(k)] =
            static_cast<int32_t>(kLargestLevel * std::pow(k / double{kLargestLevel}, 1.0 / gamma));
    }
    return table;
}

// lin[k] = 255 × ((k / 255 as a float) to the power g, as a float), split by the weights.
WeightTables weightTables(double gamma, double fx, double fy) {
    WeightTables tables;
    bool hasRight = fx > 0, hasBottom = fy > 0;
    for (size_t k = 0; k < kLevels; ++k) {
        float level = static_cast<float>(k) / static_cast<float>(kLargestLevel);
        double linear =
            kLargestLevel * static_cast<double>(static_cast<float>(std::pow(static_cast<double>(level), gamma)));
        tables.topLeft[k] = static_cast<int32_t>((1 - fy) * ((1 - fx) * linear));
        if (hasRight) tables.topRight[k] = static_cast<int32_t>((1 - fy) * (fx * linear));
        if (hasBottom) tables.bottomLeft[k] = static_cast<int32_t>(fy * ((1 - fx) * linear));
        if (hasRight && hasBottom) tables.bottomRight[k] = static_cast<int32_t>(fy * (fx * linear));
    }
    return tables;
}

// A source pixel as a colour, 0 outside the source (a frame of another depth through its palette).
uint32_t sourceColour(const Frame& source, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0;
    return pixelColour(source, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// The clip of one axis: the destination corner, the source's whole position and the length.
struct AxisClip {
    int64_t d, s, length;
};

// Destination side first, then the source side; the far end stays ceil(position) short of the
// source's end, measured from the position given (not the clipped one).
AxisClip clipAxis(int64_t d, int64_t s, int64_t length, double position, int64_t destinationSize, int64_t sourceSize) {
    if (d < 0) {
        s -= d;
        length += d;
        d = 0;
    }
    if (s < 0) {
        d -= s;
        length += s;
        s = 0;
    }
    length = std::min(length, destinationSize - d);
    auto far = static_cast<int64_t>(std::ceil(position));
    if (length + far > sourceSize) length = sourceSize - far;
    return {d, s, length};
}

}  // namespace

void hqcopy(Engine& engine, Frame& destination, int32_t dx, int32_t dy, Frame& source, float sx, float sy, int32_t w,
            int32_t h, float gamma) {
    auto usable = [](float position) { return std::isfinite(position) && std::fabs(position) <= kLargestPosition; };
    if (!usable(sx) || !usable(sy)) return;
    float wholeX = std::floor(sx), wholeY = std::floor(sy);
    float fx = sx - wholeX, fy = sy - wholeY;
    if (fx == 0 && fy == 0) {
        copy(engine, source, destination,
             CopyRect{static_cast<int32_t>(wholeX), static_cast<int32_t>(wholeY), dx, dy, w, h});
        return;
    }
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || !destination.pixels || destination.depth != 32) return;
    AxisClip x = clipAxis(dx, static_cast<int64_t>(wholeX), w, sx, destination.width, source.width);
    AxisClip y = clipAxis(dy, static_cast<int64_t>(wholeY), h, sy, destination.height, source.height);
    if (x.length <= 0 || y.length <= 0) return;
    double g = std::isfinite(gamma) && gamma > 0 ? gamma : 1.0;
    LevelTable encode = encodingTable(g);
    WeightTables weights = weightTables(g, fx, fy);
    for (int64_t j = 0; j < y.length; ++j) {
        for (int64_t i = 0; i < x.length; ++i) {
            int64_t left = x.s + i, top = y.s + j;
            uint32_t p00 = sourceColour(source, left, top), p10 = sourceColour(source, left + 1, top);
            uint32_t p01 = sourceColour(source, left, top + 1), p11 = sourceColour(source, left + 1, top + 1);
            uint32_t mixed = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                int32_t level = weights.topLeft[channel(p00, shift)] + weights.topRight[channel(p10, shift)] +
                                weights.bottomLeft[channel(p01, shift)] + weights.bottomRight[channel(p11, shift)];
                mixed |= static_cast<uint32_t>(encode[static_cast<size_t>(std::clamp(level, 0, kLargestLevel))])
                         << shift;
            }
            storePixel32(rowPixel(destination, static_cast<int32_t>(x.d + i), static_cast<int32_t>(y.d + j)), mixed);
        }
    }
    frameChanged(engine, destination, reportCoordinate(x.d), reportCoordinate(y.d));
    frameChanged(engine, destination, reportCoordinate(x.d + x.length), reportCoordinate(y.d + y.length));
}

}  // namespace vela
