// The per-channel mix of the transparent copy from an alpha source onto a frame without
// alpha: entry [a][k] = a × (k − 256) / 255, truncated toward zero, so that
// dX + table[sA][sX − dX + 256] is the colour byte sX laid over dX with alpha sA.
#pragma once

#include <array>
#include <cstdint>

namespace vela {

constexpr int32_t kMixTableMiddle = 256;  // the column of a difference of 0
using MixTable = std::array<std::array<int16_t, 2 * kMixTableMiddle>, 256>;

// Built on first use, by whichever thread comes first; only read afterwards.
const MixTable& mixTable();

}  // namespace vela
