/*
 * Keeps one atomic choice, filled on first use and changed later only through the same support
 * check, so a path read from it can run here.
 */
#include "frame/pixel_path.h"

#include <atomic>

#include "frame/row_kernels.h"

namespace vela {

namespace {

bool processorHasAvx2AndFma() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

PixelPath fastestSupportedPath() {
    return pixelPathSupported(PixelPath::Avx2) ? PixelPath::Avx2 : PixelPath::Plain;
}

std::atomic<PixelPath>& chosenPath() {
    // A local static is initialised once, even when several threads make the first call together.
    static std::atomic<PixelPath> path{fastestSupportedPath()};
    return path;
}

}  // namespace

// Relaxed order suffices: no other data is published with the value.
PixelPath pixelPath() { return chosenPath().load(std::memory_order_relaxed); }

bool pixelPathSupported(PixelPath path) {
    switch (path) {
        case PixelPath::Plain: return true;
        case PixelPath::Avx2: return avx2RowKernels() != nullptr && processorHasAvx2AndFma();
    }
    return false;
}

bool setPixelPath(PixelPath path) {
    if (!pixelPathSupported(path)) return false;
    chosenPath().store(path, std::memory_order_relaxed);
    return true;
}

}  // namespace vela
