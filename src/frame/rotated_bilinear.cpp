#include "frame/rotated_bilinear.h"

#include <cstddef>

#include "frame/pixel_routines.h"

namespace vela {

namespace {

// The mix weights are the position's fraction in 1/16 pixel: bits 7 to 10.
constexpr int32_t kWeightShift = 7;
constexpr uint32_t kWeightMask = 15;
constexpr uint32_t kWeightOne = 16;
constexpr int kMixShift = 8;  // the two weights multiply to 256 at most

uint32_t sourcePixel(const Frame& source, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0;
    return loadPixel32(rowPixel(source, static_cast<int32_t>(x), static_cast<int32_t>(y)));
}

}  // namespace

void plainBilinearRow32(const Frame& source, const BilinearRun& run, uint8_t* destination) {
    int64_t u = run.u, v = run.v;
    for (int32_t k = 0; k < run.count; ++k, u += run.du, v += run.dv) {
        int64_t iu = u >> kRotatedFractionBits, iv = v >> kRotatedFractionBits;
        auto fx = static_cast<uint32_t>(u >> kWeightShift) & kWeightMask;
        auto fy = static_cast<uint32_t>(v >> kWeightShift) & kWeightMask;
        uint32_t p00 = sourcePixel(source, iu, iv), p10 = sourcePixel(source, iu + 1, iv);
        uint32_t p01 = sourcePixel(source, iu, iv + 1), p11 = sourcePixel(source, iu + 1, iv + 1);
        uint32_t mixed = 0;  // alpha byte 0
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t top = channel(p00, shift) * (kWeightOne - fx) + channel(p10, shift) * fx;
            uint32_t bottom = channel(p01, shift) * (kWeightOne - fx) + channel(p11, shift) * fx;
            mixed |= ((top * (kWeightOne - fy) + bottom * fy) >> kMixShift) << shift;
        }
        storePixel32(destination + static_cast<ptrdiff_t>(k) * 4, mixed);
    }
}

BilinearRowKernel bilinearRow32(PixelPath path) {
    BilinearRowKernel avx2 = avx2BilinearRow32();
    return path == PixelPath::Avx2 && avx2 ? avx2 : plainBilinearRow32;
}

}  // namespace vela
