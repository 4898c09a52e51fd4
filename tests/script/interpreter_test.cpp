#include <gtest/gtest.h>

#include "script_harness.h"

namespace vela::testing {

TEST(Interpreter, SmallConstantsAddedReachTheCommand) {
    ScriptHarness h;
    h.run("int 2\nint 3\nop +\ncmd int\ncmd end\n");
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackInt(0), 5);
}

}  // namespace vela::testing
