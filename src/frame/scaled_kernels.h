// The per-row work of the fast scaled copies between two 32-bit frames, in SIMD forms that
// give exactly the bytes of the plain per-pixel rules. Source columns come from tables made
// once per call; a column of -1 lies outside the source and reads as 0.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/pixel_path.h"

namespace vela {

constexpr int32_t kScaledLanes = 8;  // destination pixels a SIMD step handles
constexpr int32_t kFullOpacity = 255;  // the translucent copy's opacity that leaves alpha unchanged

// A word of the translucent copy: its alpha byte times opacity / kFullOpacity, truncated.
constexpr uint32_t fadedWord(uint32_t colour, uint32_t opacity) {
    return ((colour >> 24) * opacity / kFullOpacity) << 24 | (colour & 0xFFFFFFu);
}

// Where the source columns of a group of eight destination pixels all lie within eight
// neighbouring source pixels, one load fetches them: the group's window start (else -1) and
// each column's place in its window. A second column list (the right neighbours of the
// magnifying copy) may share the windows.
struct ColumnWindows {
    std::vector<int32_t> starts;         // one per whole group of eight
    std::vector<int32_t> firstOffsets;   // one per column
    std::vector<int32_t> secondOffsets;  // one per column, when a second list was given
};
ColumnWindows columnWindows(const std::vector<int32_t>& first, const std::vector<int32_t>* second, int32_t sourceWidth);

// The source columns of a destination row segment.
struct SampledColumns {
    const int32_t* columns = nullptr;
    const int32_t* windowStarts = nullptr;
    const int32_t* windowOffsets = nullptr;
};

// The source columns of the magnifying filtered copy: per destination pixel the left and right
// source columns (kept inside the source) and the horizontal fraction in 1/256, with windows
// shared by both columns.
struct MagnifiedColumns {
    const int32_t* left = nullptr;
    const int32_t* right = nullptr;
    const int32_t* fractions = nullptr;
    const int32_t* windowStarts = nullptr;
    const int32_t* leftOffsets = nullptr;
    const int32_t* rightOffsets = nullptr;
};

// One source row mixed along the row for every destination pixel, the first half of the
// squared-space mix: each squared colour byte and the alpha byte of the left and right words
// mixed by the horizontal fraction, the left word itself, and whether the right word equals it
// (all bits set) or not (0). The second half mixes two such rows down by the vertical fraction.
struct RowMix {
    int32_t* blue = nullptr;
    int32_t* green = nullptr;
    int32_t* red = nullptr;
    int32_t* alpha = nullptr;
    uint32_t* left = nullptr;
    int32_t* sameAsRight = nullptr;
};

// The reducing filtered copy's weights are fractions of a whole in this unit, and its sums are
// kept in 32 bits by these shifts (see ReducedSums in the filtered copy).
constexpr uint32_t kFullWeight = 1u << 16;
constexpr int kSquareLineShift = 16, kAlphaLineShift = 8;
constexpr int kSquareTotalShift = 16, kAlphaTotalShift = 24;

// The source columns of a row segment of the reducing copy: per group of eight destination
// columns, the taps tapStarts[g] .. tapStarts[g + 1] (steps of eight: one column and weight
// per lane each). Where the eight columns of a tap lie within sixteen neighbouring source
// pixels, two loads fetch them: the tap's window start (else -1) and each column's place in it
// (kUpperWindowPlace marking the second eight). Where all the taps of a group share one
// window, its start is the group's window (else -1), and the loads serve every tap.
struct ReducedColumns {
    int32_t groups = 0;
    std::vector<int32_t> tapStarts;
    std::vector<int32_t> columns;
    std::vector<uint32_t> weights;
    std::vector<int32_t> windowStarts;   // one per tap
    std::vector<int32_t> groupWindows;   // one per group
    std::vector<int32_t> windowOffsets;  // one per column
    // The SIMD form's products: where no weight exceeds kLargestHalvedWeight, each weight split
    // into two halves below 2^15 (the low and high 16 bits of a word, for 16-bit multiply-adds
    // with the squares less 2^15), and per group and lane 2^15 times the lane's total weight,
    // which adds back what was taken from the squares.
    bool halvedWeights = false;
    std::vector<uint32_t> weightHalves;  // one per column
    std::vector<uint32_t> squareBiases;  // one per lane of each group
    // Where each of a group's eight destination columns covers two neighbouring source columns
    // with kPairedWeight each (a reduction by exactly two), the first of its sixteen source
    // columns, else -1: the SIMD form then sums a lane's two squares in one multiply-add.
    std::vector<int32_t> pairStarts;  // one per group
};
constexpr int32_t kReducedWindow = 2 * kScaledLanes;
// Marks a place in the upper half of a window (the top bit of each byte; a permutation reads
// only the lowest three bits of a place).
constexpr int32_t kUpperWindowPlace = static_cast<int32_t>(0x80808080u);
constexpr uint32_t kHalfWeightLimit = 1u << 15;  // each half stays below it
constexpr uint32_t kLargestHalvedWeight = 2 * (kHalfWeightLimit - 1);

// Fills the halved-weight tables of a reducing copy's columns where its weights allow them.
void halveWeights(ReducedColumns& reduced);

// The weight of each of the two source columns a destination column covers in a reduction by two.
constexpr uint32_t kPairedWeight = kFullWeight / 2;
// Fills the pair starts of a reducing copy's columns.
void findColumnPairs(ReducedColumns& reduced);

// The source rows that one destination row of the reducing copy covers, each with its weight.
struct ReducedRows {
    const uint8_t* const* rows = nullptr;
    const uint32_t* weights = nullptr;
    int32_t count = 0;
    // The source rows of the next destination row, which the SIMD form asks the memory for
    // while it works on this one.
    const uint8_t* const* nextRows = nullptr;
    int32_t nextCount = 0;
};

struct ScaledKernels {
    // Each pixel := the source word of its column (0 for -1).
    void (*gatherWords)(const uint8_t* sourceRow, const SampledColumns& columns, int32_t count, uint8_t* destination);
    // Each pixel := the source word of its column drawn with plotSkip (blendOver unless its
    // alpha is 0); -1 draws nothing.
    void (*gatherOver)(const uint8_t* sourceRow, const SampledColumns& columns, int32_t count, uint8_t* destination);
    // gatherWords and gatherOver of the translucent copy: each word's alpha byte A first becomes
    // A × opacity / 255 (truncated), opacity 0..255.
    void (*fadeWords)(const uint8_t* sourceRow, const SampledColumns& columns, int32_t count, uint32_t opacity,
                      uint8_t* destination);
    void (*fadeOver)(const uint8_t* sourceRow, const SampledColumns& columns, int32_t count, uint32_t opacity,
                     uint8_t* destination);
    // The first half of squaredMix along one source row.
    void (*mixAlongRow)(const uint8_t* sourceRow, const MagnifiedColumns& columns, int32_t count, const RowMix& mix);
    // Each pixel := squaredMix of its four neighbours, from the mixes of the rows above and below.
    void (*mixDownColumns)(const RowMix& upper, const RowMix& lower, int32_t verticalFraction, int32_t count,
                           uint8_t* destination);
    // The first `count` pixels of a destination row := the averages of their areas: each source
    // row's weighted sums, cut and weighted by the row's weight, added up and averaged.
    void (*reduceRows)(const ReducedRows& rows, const ReducedColumns& columns, int32_t count, uint8_t* destination);
};

// The views of the tables from pixel i on.
MagnifiedColumns columnsFrom(const MagnifiedColumns& columns, int32_t i);
RowMix mixFrom(const RowMix& mix, int32_t i);

// The plain forms, which the SIMD forms finish their rows with.
const ScaledKernels& plainScaledKernels();
// The SIMD form of a path this build compiles the kernels for.
template <PixelPath path>
const ScaledKernels* simdScaledKernels();

// The form the current pixel path takes; none on the plain path.
const ScaledKernels* currentScaledKernels();

}  // namespace vela
