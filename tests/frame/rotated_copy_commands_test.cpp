// The rotated and mapped copy commands as scripts call them: the argument order of each (a
// copy whose result is known) and the labels under which a bad frame is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/pixel_routines.h"
#include "script_harness.h"

namespace vela::testing {
namespace {

// Frame 0 is a 4 × 4 source whose pixel (x, y) is 0x10·y + x, frame 1 a 4 × 4 destination
// filled with kMarker.
const std::string kFrames =
    ".var f 1\n.var y 2\n.var x 3\n"
    "var f\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
    "var f\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
    "var y\nint 0\nop =\nop ;\n"
    "rows: lab done\nvar y\nint 4\nop <\ncmd ifgoto\n"
    "var x\nint 0\nop =\nop ;\n"
    "columns: lab next\nvar x\nint 4\nop <\ncmd ifgoto\n"
    "int 0\nvar x\nvar y\nvar y\nint 16\nop *\nvar x\nop |\ncmd pset\n"
    "var x\nop ++\nop ;\nlab columns\ncmd goto\n"
    "next: var y\nop ++\nop ;\nlab rows\ncmd goto\n"
    "done: int 1\nint 0\nint 0\nint 4\nint 4\nint 0x123456\ncmd full\n";
constexpr uint32_t kMarker = 0x123456;

class RotatedCopyCommands : public ::testing::Test {
protected:
    void run(const std::string& lines) { h.run(kFrames + lines + "\ncmd end\n"); }
    uint32_t destinationPixel(int32_t x, int32_t y) { return pixelColour(*h.engine.frames.frameTable[1], x, y); }
    void expectNoBoxes() const {
        for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    ScriptHarness h;
};

TEST_F(RotatedCopyCommands, CopyrotTakesTheSourceRectangleThenTheDestinationsAndTheAngle) {
    // sx = 1, sy = 0, sw = 3, sh = 4 onto dx = dy = 0, dw = 3, dh = 2, unturned: both steps
    // are sh / dh = 2 source pixels, the source centre is 1024·(sw − sx) = 1 pixel and the
    // destination's 1.5, so destination (c, r) shows source (2·(c − 1), 2·r).
    run("int 0\nreal 1\nreal 0\nreal 3\nreal 4\nint 1\nint 0\nint 0\nint 3\nint 2\nreal 0\ncmd copyrot");
    expectNoBoxes();
    EXPECT_EQ(destinationPixel(0, 1), 0u);
    EXPECT_EQ(destinationPixel(1, 1), 0x20u);
    EXPECT_EQ(destinationPixel(2, 1), 0x22u);
    EXPECT_EQ(destinationPixel(2, 0), 0x02u);
    EXPECT_EQ(destinationPixel(1, 3), kMarker);
}

TEST_F(RotatedCopyCommands, CopytransTakesTheSourceTriangleThenTheDestinations) {
    // The source triangle (0, 0), (4, 0), (0, 4) onto the destination moved one pixel right.
    run("int 0\nreal 0\nreal 0\nreal 4\nreal 0\nreal 0\nreal 4\n"
        "int 1\nreal 1\nreal 0\nreal 5\nreal 0\nreal 1\nreal 4\ncmd copytrans");
    expectNoBoxes();
    EXPECT_EQ(destinationPixel(0, 0), kMarker);
    EXPECT_EQ(destinationPixel(1, 0), 0x00u);
    EXPECT_EQ(destinationPixel(3, 1), 0x12u);
}

TEST_F(RotatedCopyCommands, CopytrapeTakesTheSourceCornersThenTheDestinationCorners) {
    // The source rows 1 to 2 (columns 0 to 3) stretched over the destination's four rows.
    run("int 0\nint 0\nint 1\nint 3\nint 2\n"
        "int 1\nreal 0\nreal 0\nreal 3\nreal 0\nreal 0\nreal 3\nreal 3\nreal 3\ncmd copytrape");
    expectNoBoxes();
    EXPECT_EQ(destinationPixel(2, 0), 0x12u);
    EXPECT_EQ(destinationPixel(2, 3), 0x22u);
}

TEST_F(RotatedCopyCommands, BadFramesAreReportedUnderTheCommandsLabels) {
    struct Case {
        std::string call, label;
    };
    const std::string copyrotArgs = "\nreal 0\nreal 0\nreal 4\nreal 4\nint ";
    const std::string copyrotRest = "\nint 0\nint 0\nint 4\nint 4\nreal 1\ncmd copyrot";
    const std::string triangle = "\nreal 0\nreal 0\nreal 4\nreal 0\nreal 0\nreal 4\n";
    const std::string corners = "\nreal 0\nreal 0\nreal 3\nreal 0\nreal 0\nreal 3\nreal 3\nreal 3\ncmd copytrape";
    const Case cases[] = {
        {"int 9" + copyrotArgs + "1" + copyrotRest, "copyrot(sour)"},
        {"int 0" + copyrotArgs + "-1" + copyrotRest, "copyrot(dest)"},
        {"int 9" + triangle + "int 1" + triangle + "cmd copytrans", "copytrans(sour)"},
        {"int 0" + triangle + "int 8192" + triangle + "cmd copytrans", "copytrans(dest)"},
        {"int -5\nint 0\nint 0\nint 3\nint 3\nint 1" + corners, "copytrape(sour)"},
        {"int 0\nint 0\nint 0\nint 3\nint 3\nint 9" + corners, "copytrape(dest)"},
    };
    for (const Case& c : cases) {
        ScriptHarness harness;
        harness.run(kFrames + c.call + "\ncmd end\n");
        ASSERT_EQ(harness.boxes().size(), 1u) << c.label;
        EXPECT_EQ(harness.boxes()[0].errorName(), c.label);
    }
}

}  // namespace
}  // namespace vela::testing
