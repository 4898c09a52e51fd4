/*
 * Keeps one atomic path for the whole process, filled by firstPath when pixelPath or setPixelPath
 * first reaches it. A path counts as supported when simdForm has a case for it in this build and
 * processorRuns finds its instructions. Both firstPath and setPixelPath apply that test, so an
 * unsupported path is never stored.
 */
#include "frame/pixel_path.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace vela {

namespace {

// Slowest first: firstPath keeps the last supported entry, and supportedSimdPaths returns this
// order.
constexpr std::array kAllPaths{PixelPath::Plain, PixelPath::Sse2, PixelPath::Sse41, PixelPath::Avx2,
                               PixelPath::Neon};

bool processorRuns(PixelPath path) {
    switch (path) {
        case PixelPath::Plain: return true;
#if defined(__x86_64__)
        case PixelPath::Sse2: return true;
        case PixelPath::Sse41:
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
        case PixelPath::Avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#elif defined(__aarch64__)
        case PixelPath::Neon: return true;
#endif
        default: return false;
    }
}

// The fastest supported path, or the one VELA_PIXEL_PATH names when it is supported.
PixelPath firstPath() {
    PixelPath fastest = PixelPath::Plain;
    for (PixelPath path : kAllPaths) {
        if (pixelPathSupported(path)) fastest = path;
    }
    const char* named = std::getenv("VELA_PIXEL_PATH");
    if (!named) return fastest;
    for (PixelPath path : kAllPaths) {
        // The match is exact, so "AVX2" or an unsupported name falls through to the fastest path.
        if (pixelPathName(path) == named && pixelPathSupported(path)) return path;
    }
    return fastest;
}

std::atomic<PixelPath>& chosenPath() {
    // A local static is initialised once, even when several threads make the first call together.
    static std::atomic<PixelPath> path{firstPath()};
    return path;
}

}  // namespace

PixelPath pixelPath() { return chosenPath().load(std::memory_order_relaxed); }

bool pixelPathSupported(PixelPath path) {
    // simdForm gives false for Plain, hence the separate test; Sse41 also gives false without
    // VELA_SIMD_SSE41_BUILT, whatever the processor.
    bool built = path == PixelPath::Plain || simdForm(path, []<PixelPath>() { return true; }, false);
    return built && processorRuns(path);
}

bool setPixelPath(PixelPath path) {
    if (!pixelPathSupported(path)) return false;
    chosenPath().store(path, std::memory_order_relaxed);
    return true;
}

std::vector<PixelPath> supportedSimdPaths() {
    std::vector<PixelPath> paths;
    for (PixelPath path : kAllPaths) {
        if (path != PixelPath::Plain && pixelPathSupported(path)) paths.push_back(path);
    }
    return paths;
}

std::string_view pixelPathName(PixelPath path) {
    switch (path) {
        case PixelPath::Plain: return "plain";
        case PixelPath::Sse2: return "sse2";
        case PixelPath::Sse41: return "sse41";
        case PixelPath::Avx2: return "avx2";
        case PixelPath::Neon: return "neon";
    }
    return "plain";
}

}  // namespace vela
