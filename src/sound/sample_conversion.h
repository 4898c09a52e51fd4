// Decoded samples (floats nominally in [-1, 1]) to signed 16 bits.
#pragma once

#include <cstdint>

namespace vela {

// Unity gain: the integer part of |x| × 32768, at most 32767, with the sign of x (so
// |x| < 2^-15 gives 0 and |x| >= 1, infinities and NaN give ±32767), taken from the float's
// bits without a floating-point conversion.
int16_t unitySample(float x);

// Another gain g: x × 32767 × g truncated toward zero, values within 40 of a limit snapped
// to it (below -32728: -32768; above 32727: 32767); NaN gives 0.
int16_t gainSample(float x, int32_t gain);

// Writes `frames` interleaved stereo frames of left and right at unity gain. The vector
// path gives the same values as the plain one.
void convertUnityStereo(const float* left, const float* right, int16_t* out, int32_t frames, bool vectorPath);

// Whether this processor has the vector path.
bool vectorConversionAvailable();

}  // namespace vela
