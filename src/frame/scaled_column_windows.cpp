#include "frame/scaled_kernels.h"

#include <algorithm>
#include <cstddef>

namespace vela {

ColumnWindows columnWindows(const std::vector<int32_t>& first, const std::vector<int32_t>* second,
                            int32_t sourceWidth) {
    ColumnWindows windows;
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
        if (start < 0 || end - start >= kScaledLanes || start + kScaledLanes > sourceWidth) continue;
        windows.starts[group] = start;
        for (size_t k = group * kScaledLanes; k < (group + 1) * kScaledLanes; ++k) {
            windows.firstOffsets[k] = first[k] - start;
            if (second) windows.secondOffsets[k] = (*second)[k] - start;
        }
    }
    return windows;
}

}  // namespace vela
