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
// Two colour bytes are mixed at once, each in the low byte of a 16-bit field (blue and red,
// then green and alpha): every term of the mix stays below 65536, so no field carries into
// the next.
constexpr uint32_t kFieldMask = 0x00FF00FF;
constexpr uint32_t kGreenMask = 0x0000FF00;

uint32_t mixFields(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    uint32_t top = p00 * (kWeightOne - fx) + p10 * fx;
    uint32_t bottom = p01 * (kWeightOne - fx) + p11 * fx;
    return ((top * (kWeightOne - fy) + bottom * fy) >> kMixShift) & kFieldMask;
}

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
        uint32_t p00 = 0, p10 = 0, p01 = 0, p11 = 0;
        if (iu >= 0 && iv >= 0 && iu + 1 < source.width && iv + 1 < source.height) {
            const uint8_t* at = rowPixel(source, static_cast<int32_t>(iu), static_cast<int32_t>(iv));
            p00 = loadPixel32(at);
            p10 = loadPixel32(at + 4);
            p01 = loadPixel32(at + source.rowStep);
            p11 = loadPixel32(at + source.rowStep + 4);
        } else {  // at the source's edges the neighbours outside read as 0
            p00 = sourcePixel(source, iu, iv);
            p10 = sourcePixel(source, iu + 1, iv);
            p01 = sourcePixel(source, iu, iv + 1);
            p11 = sourcePixel(source, iu + 1, iv + 1);
        }
        uint32_t blueRed = mixFields(p00 & kFieldMask, p10 & kFieldMask, p01 & kFieldMask, p11 & kFieldMask, fx, fy);
        uint32_t greenAlpha = mixFields((p00 >> 8) & kFieldMask, (p10 >> 8) & kFieldMask, (p01 >> 8) & kFieldMask,
                                        (p11 >> 8) & kFieldMask, fx, fy);
        storePixel32(destination + static_cast<ptrdiff_t>(k) * 4,
                     blueRed | ((greenAlpha << 8) & kGreenMask));  // alpha 0
    }
}

BilinearRowKernel bilinearRow32(PixelPath path) {
    return simdForm<BilinearRowKernel>(path, []<PixelPath P>() { return simdBilinearRow32<P>(); }, plainBilinearRow32);
}

}  // namespace vela
