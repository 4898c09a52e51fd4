// The plain row kernels (see row_kernels.h), pixel by pixel as the operations define them;
// the SIMD forms finish their rows with them.
#pragma once

#include <cstdint>

namespace vela {

// The pixel d composited under the colour s whose alpha sA is not 0: K = (255 − dA) × sA +
// dA × 255; alpha K / 255; each colour byte ((sX × sA + dX × dA) × 255 − dX × sA × dA) / K.
// (The translucent fill's (dX × (255 − A) × dA + cX × A × 255) / K is the same number.)
uint32_t compositeUnder(uint32_t s, uint32_t d);

void plainFill32(uint8_t* row, int32_t count, uint32_t colour);
void plainFade32(uint8_t* row, int32_t count, uint32_t colour);
void plainCompositeSolid32(uint8_t* row, int32_t count, uint32_t colour);
void plainCopyOpaque32(const uint8_t* source, uint8_t* destination, int32_t count);
void plainInvert(const uint8_t* source, uint8_t* destination, int32_t bytes);
void plainMixOpaque32(const uint8_t* source, uint8_t* destination, int32_t count);
void plainCompositeOver32(const uint8_t* source, uint8_t* destination, int32_t count);
void plainKeyCopy32(const uint8_t* source, uint8_t* destination, int32_t count);

}  // namespace vela
