// The tables of the FD and FE picture formats that their decoders and encoders share: the
// neighbours a step predicts from, FD's map from step codes to symbols, the ranges of the
// symbols, and FE's ranking of its symbols at the start of every picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vela {

// An earlier pixel: rows back (dy ≤ 0, array rows) and columns (dx).
struct Neighbour {
    int32_t dy;
    int32_t dx;
};

// The neighbours as offsets in the array of a picture `width` pixels wide.
template <typename Offset, size_t Count>
constexpr std::array<Offset, Count> neighbourOffsets(const std::array<Neighbour, Count>& neighbours, Offset width) {
    std::array<Offset, Count> offsets{};
    for (size_t k = 0; k < Count; ++k) offsets[k] = neighbours[k].dy * width + neighbours[k].dx;
    return offsets;
}

// ---- FD ----

// The left pixels and the ones above, alternating by distance.
constexpr std::array<Neighbour, 18> kFdNeighbours = {{
    {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}, {-2, 0}, {0, -2}, {-3, 0}, {0, -3}, {-4, 0},
    {0, -4}, {-5, 0}, {0, -5}, {-6, 0}, {0, -6}, {-7, 0}, {0, -7}, {-8, 0}, {0, -8},
}};

// The symbol of each step's gamma code, the most frequent first.
constexpr std::array<uint8_t, 38> kFdCodeMap = {
    2,  38, 0,  3,  4,  5,  20, 22, 21, 23, 6,  7,  8,  9,  10, 11, 24, 25, 26,
    27, 28, 29, 12, 13, 14, 15, 16, 17, 18, 19, 30, 31, 32, 33, 34, 35, 36, 37,
};
constexpr uint32_t kFdSymbolCount = 39;
constexpr uint32_t kFdLiteral = 0;
constexpr uint32_t kFdFirstPrediction = 2;  // 2-19: a neighbour plus a residual
constexpr uint32_t kFdFirstDeltaRun = 20;   // 20-37: a run of a neighbour's difference
constexpr uint32_t kFdCopyRun = 38;

// ---- FE ----

// Four rings of growing distance around the current pixel.
constexpr std::array<Neighbour, 40> kFeNeighbours = {{
    {0, -1},  {-1, 0},  {-1, 1},  {-1, -1},                                          //
    {0, -2},  {-1, -2}, {-2, -2}, {-2, -1}, {-2, 0},  {-2, 1},  {-2, 2},  {-1, 2},   //
    {0, -3},  {-1, -3}, {-2, -3}, {-3, -3}, {-3, -2}, {-3, -1}, {-3, 0},  {-3, 1},   //
    {-3, 2},  {-3, 3},  {-2, 3},  {-1, 3},                                           //
    {0, -4},  {-1, -4}, {-2, -4}, {-3, -4}, {-4, -4}, {-4, -3}, {-4, -2}, {-4, -1},  //
    {-4, 0},  {-4, 1},  {-4, 2},  {-4, 3},  {-4, 4},  {-3, 4},  {-2, 4},  {-1, 4},
}};

constexpr size_t kFeSymbolCount = 163;
constexpr uint32_t kFeLiteral = 0;
constexpr uint32_t kFeCopyRun = 1;             // gamma + 2 pixels from a displacement
constexpr uint32_t kFeCopyOne = 2;             // one pixel from a displacement
constexpr uint32_t kFeFirstBytewise = 3;       // 3-42: one or two pixels of bytewise differences
constexpr uint32_t kFeFirstPrediction = 43;    // 43-82: a neighbour plus a residual
constexpr uint32_t kFeFirstLeftGradient = 83;  // 83-122: the left pixel's gradient plus a residual
constexpr uint32_t kFeFirstUpGradient = 123;   // 123-162: the upper pixel's gradient plus a residual

// The symbols by rank.
using FeRanking = std::array<uint8_t, kFeSymbolCount>;

// The ranking at the start of every picture: literal and copies, the predictions, the
// gradients of the two kinds alternating, then the bytewise steps.
constexpr FeRanking initialFeRanking() {
    FeRanking ranking{};
    size_t rank = 0;
    for (uint32_t symbol = 0; symbol < kFeFirstBytewise; ++symbol) ranking[rank++] = static_cast<uint8_t>(symbol);
    for (uint32_t k = 0; k < kFeNeighbours.size(); ++k) ranking[rank++] = static_cast<uint8_t>(kFeFirstPrediction + k);
    for (uint32_t k = 0; k < kFeNeighbours.size(); ++k) {
        ranking[rank++] = static_cast<uint8_t>(kFeFirstLeftGradient + k);
        ranking[rank++] = static_cast<uint8_t>(kFeFirstUpGradient + k);
    }
    for (uint32_t k = 0; k < kFeNeighbours.size(); ++k) ranking[rank++] = static_cast<uint8_t>(kFeFirstBytewise + k);
    return ranking;
}

}  // namespace vela
