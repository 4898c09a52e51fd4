/*
 * Prepares per-group column data for scaling kernels that handle kScaledLanes columns at once. One
 * function finds groups whose source columns fit a single short window, another splits weights
 * into 16-bit halves with a bias per lane, and the last spots groups that average neighbouring
 * columns in order. A start of -1 marks a group without such a window or pair run.
 */
#include "frame/scaled_kernels.h"

#include <algorithm>
#include <cstddef>

namespace vela {

ColumnWindows columnWindows(const std::vector<int32_t>& first, const std::vector<int32_t>* second,
                            int32_t sourceWidth) {
    ColumnWindows windows;
    // Columns after the last whole group get no window, and their offsets stay 0.
    size_t groups = first.size() / kScaledLanes;
    windows.starts.assign(groups, -1);
    windows.firstOffsets.assign(first.size(), 0);
    if (second) windows.secondOffsets.assign(first.size(), 0);
    for (size_t group = 0; group < groups; ++group) {
        auto begin = first.begin() + static_cast<ptrdiff_t>(group * kScaledLanes);
        auto [low, high] = std::minmax_element(begin, begin + kScaledLanes);
        int32_t start = *low, end = *high;
        if (second) {
            auto secondBegin = second->begin() + static_cast<ptrdiff_t>(group * kScaledLanes);
            auto [secondLow, secondHigh] = std::minmax_element(secondBegin, secondBegin + kScaledLanes);
            start = std::min(start, *secondLow);
            end = std::max(end, *secondHigh);
        }
        // A window needs no negative column, a span below kScaledLanes, and kScaledLanes columns
        // inside the source from its start. If there were 8 lanes, columns 10 to 17 would fit only
        // in a source at least 18 wide.
        if (start < 0 || end - start >= kScaledLanes || start + kScaledLanes > sourceWidth) continue;
        windows.starts[group] = start;
        for (size_t k = group * kScaledLanes; k < (group + 1) * kScaledLanes; ++k) {
            windows.firstOffsets[k] = first[k] - start;
            if (second) windows.secondOffsets[k] = (*second)[k] - start;
        }
    }
    return windows;
}

void halveWeights(ReducedColumns& reduced) {
    reduced.halvedWeights = std::all_of(reduced.weights.begin(), reduced.weights.end(),
                                        [](uint32_t weight) { return weight <= kLargestHalvedWeight; });
    // Clearing first means a refusal leaves no halves or biases from an earlier call.
    reduced.weightHalves.clear();
    reduced.squareBiases.clear();
    if (!reduced.halvedWeights) return;
    for (uint32_t weight : reduced.weights) {
        // The two halves add up to the weight: kHalfWeightLimit + 4 becomes kHalfWeightLimit - 1
        // in the low 16 bits and 5 in the high.
        uint32_t low = std::min(weight, kHalfWeightLimit - 1);
        reduced.weightHalves.push_back(low | (weight - low) << 16);
    }
    reduced.squareBiases.assign(static_cast<size_t>(reduced.groups * kScaledLanes), 0);
    for (int32_t group = 0; group < reduced.groups; ++group) {
        for (int32_t tap = reduced.tapStarts[group]; tap < reduced.tapStarts[group + 1]; ++tap) {
            // Each lane's bias is kHalfWeightLimit times the sum of its weights. The lane comes
            // from the absolute tap index, so each group's taps must start at a multiple of
            // kScaledLanes.
            reduced.squareBiases[static_cast<size_t>(group * kScaledLanes + tap % kScaledLanes)] +=
                kHalfWeightLimit * reduced.weights[static_cast<size_t>(tap)];
        }
    }
}

void findColumnPairs(ReducedColumns& reduced) {
    reduced.pairStarts.assign(static_cast<size_t>(reduced.groups), -1);
    for (int32_t group = 0; group < reduced.groups; ++group) {
        int32_t first = reduced.tapStarts[group];
        // Only groups with exactly two taps per lane can qualify.
        if (reduced.tapStarts[group + 1] - first != 2 * kScaledLanes) continue;
        int32_t start = reduced.columns[first];
        bool paired = true;
        for (int32_t tap = 0; tap < 2 * kScaledLanes; ++tap) {  // lane l's taps: columns 2l and 2l + 1
            // Taps are stored lane by lane, first columns before second ones. With 8 lanes, taps 3
            // and 11 both belong to lane 3 and must read start + 6 and start + 7.
            int32_t column = start + 2 * (tap % kScaledLanes) + tap / kScaledLanes;
            paired = paired && reduced.columns[first + tap] == column && reduced.weights[first + tap] == kPairedWeight;
        }
        if (paired) reduced.pairStarts[group] = start;
    }
}

}  // namespace vela
