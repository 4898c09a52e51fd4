#include <gtest/gtest.h>

#include "platform/processor.h"

namespace vela::platform {
namespace {

// The machines this runs on have the identification instruction and a time-stamp counter.
TEST(Processor, IsIdentifiedAndItsClockMeasured) {
    ProcessorRecord processor = identifyProcessor();
#if defined(__x86_64__)
    EXPECT_EQ(processor.vendor.size(), 12u);
    EXPECT_TRUE(processor.tscUsable);
    EXPECT_TRUE(processor.mmxUsable);
#endif
    int32_t clock = measureClockKHz(processor, 20);
    EXPECT_GT(clock, 100'000);      // above 100 MHz
    EXPECT_LT(clock, 10'000'000);   // below 10 GHz
}

}  // namespace
}  // namespace vela::platform
