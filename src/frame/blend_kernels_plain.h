// The plain blend kernels (see blend_kernels.h), for the SIMD forms to finish their rows with.
#pragma once

#include <cstdint>

#include "frame/blend_pixels.h"

namespace vela {

// The level must lie in 0..256: the mix computes 256 − level unsigned, which would wrap for a
// larger one.
void plainCrossFade32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level);
void plainFadeOver32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level);
void plainFadeUnder32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level);
// With mixAlpha false the written alpha byte is 0, not that of either source.
void plainMix32(const uint8_t* first, const uint8_t* second, uint8_t* destination, int32_t count, int32_t level,
                bool mixAlpha);
void plainMaskMix32(const uint8_t* source, const uint8_t* under, const uint8_t* mask, int32_t maskStep,
                    uint8_t* destination, int32_t count, const MaskWeights& weights, bool mmxForm);
// The opacity must lie in 0..255, as 255 − opacity is unsigned too. Even at opacity 0 the row is
// written: old colours stay, but alpha becomes 0xFF.
void plainAdd32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity);
void plainOverlay32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity);
void plainDivide32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity);

}  // namespace vela
