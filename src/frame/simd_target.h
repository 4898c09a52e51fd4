// What a SIMD kernel source is compiled for. Each kernel has one source, written with the
// 256-bit x86 intrinsics, which the build compiles once per SIMD path of the processor family
// (it defines VELA_SIMD_PATH, and VELA_SIMD_AVX2 or VELA_SIMD_SSE41 for those two): natively
// for AVX2, and for SSE2 (the x86-64 baseline), SSE4.1 and NEON (arm64) through SIMDe, which
// carries the same intrinsics onto two 128-bit halves. Include it after every other header of
// the source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/pixel_path.h"

#if defined(VELA_SIMD_AVX2)
#include <immintrin.h>
// Only the kernels take AVX2: whatever else the source includes stays baseline code.
#define VELA_SIMD __attribute__((target("avx2,fma")))
#else
#if defined(VELA_SIMD_SSE41)
// SSE4.1 and SSSE3 from here to the end of the source (every other header came before), and
// their macros, by which SIMDe takes those instructions where it would emulate them.
#pragma GCC target("ssse3,sse4.1")
#define __SSSE3__ 1
#define __SSE4_1__ 1
#endif
// SIMDe's functions are static, so compiling them into several sources shares nothing.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx2.h>
#include <simde/x86/fma.h>
// The emulated 256-bit values are pairs in memory between functions that are not inlined, and
// the compiler's own limits leave many of the kernels' helpers out of line: everything a
// kernel calls is made part of it.
#define VELA_SIMD __attribute__((flatten))
#if !defined(SIMDE_X86_SSE4_1_NATIVE) && !defined(SIMDE_ARM_NEON_A32V7_NATIVE)
// SIMDe 0.7.4's testz without SSE4.1 answers 1 as soon as one 64-bit half of a & b is clear;
// this form tests every bit.
namespace vela {
namespace {
inline int testzEveryBit(__m256i a, __m256i b) {
    __m256i clearBytes = _mm256_cmpeq_epi8(_mm256_and_si256(a, b), _mm256_setzero_si256());
    return _mm256_movemask_epi8(clearBytes) == -1;
}
}  // namespace
}  // namespace vela
#undef _mm256_testz_si256
#define _mm256_testz_si256(a, b) ::vela::testzEveryBit(a, b)
#endif
#endif

namespace vela {

// The path this compilation of the source serves.
constexpr PixelPath kSimdPath = PixelPath::VELA_SIMD_PATH;

namespace {

inline ptrdiff_t bytesOf(int32_t pixels) { return static_cast<ptrdiff_t>(pixels) * 4; }

// Eight pixels (32 bytes) at any address.
VELA_SIMD inline __m256i load(const void* address) { return _mm256_loadu_si256(static_cast<const __m256i*>(address)); }
VELA_SIMD inline void store(void* address, __m256i value) { _mm256_storeu_si256(static_cast<__m256i*>(address), value); }

}  // namespace

}  // namespace vela
