#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "frame/row_bands.h"

namespace vela {
namespace {

TEST(RowBands, EveryRowIsVisitedExactlyOnce) {
    for (auto [rows, pixels] : {std::pair{0, int64_t{0}}, {1, kMinPixelsForBands}, {3, kMinPixelsForBands * 4},
                                {600, int64_t{800} * 600}, {7, int64_t{10}}}) {
        std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
        forEachRowBand(rows, pixels, [&](int32_t first, int32_t end) {
            for (int32_t row = first; row < end; ++row) ++visits[static_cast<size_t>(row)];
        });
        for (const auto& count : visits) EXPECT_EQ(count.load(), 1) << rows;
    }
}

}  // namespace
}  // namespace vela
