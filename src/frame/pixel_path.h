// The process-wide choice between the plain per-pixel code and the SIMD forms of the pixel
// kernels. Every form gives the same bytes; the fastest form the processor runs is taken on
// first use (the environment variable VELA_PIXEL_PATH may name a slower one), and tests and
// benchmarks may set any supported one.
#pragma once

#include <string_view>
#include <vector>

namespace vela {

// Sse2 (the x86-64 baseline), Sse41 (with SSSE3; gcc builds) and Avx2 (with FMA) exist in
// builds for x86-64, Neon in builds for arm64.
enum class PixelPath { Plain, Sse2, Sse41, Avx2, Neon };

// The path the pixel operations take now.
PixelPath pixelPath();
// Whether this processor (and this build) can run the path.
bool pixelPathSupported(PixelPath path);
// Takes the path from now on; false (and no change) when it is not supported.
bool setPixelPath(PixelPath path);
// The SIMD paths this processor and build run, slowest first.
std::vector<PixelPath> supportedSimdPaths();
// The path's name as VELA_PIXEL_PATH takes it: "plain", "sse2", "sse41", "avx2", "neon".
std::string_view pixelPathName(PixelPath path);

// The form of one kernel family for `path`: `forms` is a template lambda,
// []<PixelPath P>() { return simdRowKernels<P>(); }, and is asked only for the paths this build
// compiles its kernels for; any other path gives `none`.
template <typename Result, typename Forms>
Result simdForm(PixelPath path, Forms forms, Result none = Result{}) {
    switch (path) {
#if defined(__x86_64__)
        case PixelPath::Sse2: return forms.template operator()<PixelPath::Sse2>();
#if defined(VELA_SIMD_SSE41_BUILT)
        case PixelPath::Sse41: return forms.template operator()<PixelPath::Sse41>();
#endif
        case PixelPath::Avx2: return forms.template operator()<PixelPath::Avx2>();
#elif defined(__aarch64__)
        case PixelPath::Neon: return forms.template operator()<PixelPath::Neon>();
#endif
        default: return none;
    }
}

}  // namespace vela
