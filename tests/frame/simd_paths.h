// Tests of the SIMD forms run once for each SIMD path this processor and build run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/pixel_path.h"

namespace vela {

// The instantiation's name: the path's own ("sse2", "avx2", "neon").
inline std::string simdPathName(const ::testing::TestParamInfo<PixelPath>& info) {
    return std::string(pixelPathName(info.param));
}

}  // namespace vela

// Runs every TEST_P of `suite` on each supported SIMD path; a processor without one runs none.
#define VELA_TEST_ON_SIMD_PATHS(suite)                                                                    \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite);                                                 \
    INSTANTIATE_TEST_SUITE_P(SimdPaths, suite, ::testing::ValuesIn(::vela::supportedSimdPaths()), \
                             ::vela::simdPathName)
