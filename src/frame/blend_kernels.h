// The per-row work of the blend and mask copies between 32-bit frames, in a plain form and in
// SIMD forms that give exactly the same bytes. A kernel walks `count` pixels left to right.
// The plain forms go strictly pixel by pixel, so a row that reads pixels the same call has
// already written (a copy within one frame onto its own row further right) must use them;
// the SIMD forms read each block of pixels before they write it.
#pragma once

#include <cstdint>

#include "frame/blend_pixels.h"
#include "frame/pixel_path.h"

namespace vela {

struct BlendKernels {
    // Frames without alpha: source pixels that are not the blue key mixed into the
    // destination by level, mixByLevel(d, s, level) with alpha byte 0.
    void (*crossFade32)(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level);
    // An alpha source onto a frame without alpha: where the source is not the blue key and
    // its weighted alpha w is not 0, blendOver of the source colour with alpha w.
    void (*fadeOver32)(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level);
    // An alpha source onto a frame with alpha: where the weighted alpha w is not 0, the
    // destination composited under the source colour with alpha w (compositeUnder).
    void (*fadeUnder32)(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level);
    // Two sources mixed by level into a third frame: mixByLevel(a, b, level, mixAlpha).
    void (*mix32)(const uint8_t* first, const uint8_t* second, uint8_t* destination, int32_t count, int32_t level,
                  bool mixAlpha);
    // The masked mix: maskMix(source, under, weights[mask byte], mmxForm); the mask's bytes
    // are maskStep apart (1 for an 8-bit mask, 4 for the low byte of a 32-bit one).
    void (*maskMix32)(const uint8_t* source, const uint8_t* under, const uint8_t* mask, int32_t maskStep,
                      uint8_t* destination, int32_t count, const MaskWeights& weights, bool mmxForm);
    // The layer modes onto a 32-bit destination from a layer with alpha: alpha 0xFF, each
    // colour byte addByte, or byOpacity of the old byte and overlayByte or divideDodge.
    void (*add32)(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity);
    void (*overlay32)(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count,
                      int32_t opacity);
    void (*divide32)(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count,
                     int32_t opacity);
};

const BlendKernels& plainBlendKernels();
// The SIMD form of a path this build compiles the kernels for.
template <PixelPath path>
const BlendKernels* simdBlendKernels();
// The kernels of a supported path.
const BlendKernels& blendKernels(PixelPath path);

}  // namespace vela
