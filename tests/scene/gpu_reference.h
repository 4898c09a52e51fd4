// A software reference of the GPU scene's arithmetic: bilinear sampling with border colour 0
// at 8-bit precision, plain, additive and masked quads, each stage kept at 8 bits and
// saturating. It draws axis-aligned quads only, which is what the comparisons need.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gpu_scene.h"

namespace vela::testing {

struct ReferenceTexture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> texels;  // 0xAARRGGBB, top row first
};

// One channel (shift 0, 8, 16, 24) of a bilinear sample at (u, v); texels outside read 0.
inline double sampleChannel(const ReferenceTexture& texture, double u, double v, int shift) {
    double tx = u * texture.width - 0.5, ty = v * texture.height - 0.5;
    double x0 = std::floor(tx), y0 = std::floor(ty);
    double fx = tx - x0, fy = ty - y0;
    auto at = [&](double x, double y) -> double {
        if (x < 0 || y < 0 || x >= texture.width || y >= texture.height) return 0;
        size_t index = static_cast<size_t>(y) * static_cast<size_t>(texture.width) + static_cast<size_t>(x);
        return (texture.texels[index] >> shift) & 0xFF;
    };
    double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return std::round(top * (1 - fy) + bottom * fy);
}

inline double saturated(double value) { return std::round(std::clamp(value, 0.0, 255.0)); }

// Draws the quad (corners top-left and bottom-right taken) into `screen`, 0x00RRGGBB top row
// first, with pixel centres on whole numbers.
inline void referenceDraw(std::vector<uint32_t>& screen, int32_t width, const platform::TexturedQuad& quad,
                          const ReferenceTexture& picture, const ReferenceTexture* mask) {
    const platform::QuadCorner& a = quad.corners[0];
    const platform::QuadCorner& b = quad.corners[3];
    auto height = static_cast<int32_t>(screen.size() / static_cast<size_t>(width));
    for (int32_t y = std::max(0, static_cast<int32_t>(a.y)); y < std::min(height, static_cast<int32_t>(b.y)); ++y) {
        for (int32_t x = std::max(0, static_cast<int32_t>(a.x)); x < std::min(width, static_cast<int32_t>(b.x)); ++x) {
            double u = a.u + (static_cast<double>(x) - a.x) / (b.x - a.x) * (b.u - a.u);
            double v = a.v + (static_cast<double>(y) - a.y) / (b.y - a.y) * (b.v - a.v);
            double alpha = 0;
            if (mask) {
                double m = sampleChannel(*mask, u, v, 24);
                if (quad.levelKind == platform::MaskLevel::Add) alpha = saturated(m + quad.level);
                if (quad.levelKind == platform::MaskLevel::Subtract) alpha = saturated(m - quad.level);
                if (quad.levelKind == platform::MaskLevel::Modulate) alpha = saturated(m * quad.level / 255.0);
                alpha = saturated(alpha * quad.gains[0]);
                alpha = saturated(alpha * quad.gains[1]);
            } else {
                alpha = saturated(sampleChannel(picture, u, v, 24) * quad.alpha / 255.0);
            }
            uint32_t& out = screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            uint32_t result = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                double source = sampleChannel(picture, u, v, shift) * alpha / 255.0;
                double under = (out >> shift) & 0xFF;
                double mixed = quad.blend == platform::QuadBlend::Additive ? source + under
                                                                           : source + under * (255 - alpha) / 255.0;
                result |= static_cast<uint32_t>(saturated(mixed)) << shift;
            }
            out = result;
        }
    }
}

// The largest difference of one channel between two images of the same size.
inline int32_t largestChannelDifference(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other) {
    int32_t largest = 0;
    for (size_t i = 0; i < std::min(one.size(), other.size()); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            int32_t difference = static_cast<int32_t>((one[i] >> shift) & 0xFF) - static_cast<int32_t>((other[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(difference));
        }
    }
    return one.size() == other.size() ? largest : 256;
}

}  // namespace vela::testing
