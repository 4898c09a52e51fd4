// The frame commands as scripts use them: results, labels and messages, pictures loaded in
// the foreground and the background, and the commands that read frames back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bmp_fixture.h"
#include "frame/pixel_routines.h"
#include "script_harness.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

// Runs small scripts as text through the headless harness and checks what the frame commands leave
// behind. The fixture puts these declarations before each script, so f, g, s and a are read back
// as variables 1 to 4. Arguments are pushed in order before the `cmd` that takes them, and results
// stay on the stack or go into a variable with `op =`. The tests then look at the stack, the
// variables, the frame table and the message boxes. Stack index 0 is the newest value.
const std::string kVariables = ".var f 1\n.var g 2\n.var s 3\n.var a 4\n";

// A 24-bit BMP file: every pixel the colour 0xRRGGBB.
std::string bmp24(int32_t width, int32_t height, uint32_t colour) {
    // Bytes go in blue, green, red order: 0x123456 is stored as 56 34 12. All rows are equal, so a
    // test using this picture cannot tell whether it was loaded upside down.
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < width; ++x) row.insert(row.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
    std::vector<uint8_t> file = bmpFile(width, 24, std::vector<std::vector<uint8_t>>(static_cast<size_t>(height), row));
    return {file.begin(), file.end()};
}

// Each test gets its own harness and so an empty frame table. The scripts rely on this when they
// name their first frame 0 and their second 1.
class FrameCommands : public ::testing::Test {
protected:
    ScriptTask& run(const std::string& lines) { return h.run(kVariables + lines + "\ncmd end\n"); }
    // Creates the folders in the name first, as "bg/sky.bmp" needs. Binary mode keeps a 0x0A
    // colour byte from being widened to two bytes on Windows.
    void addFile(const std::string& name, const std::string& bytes) {
        fs::create_directories((h.gameFolder / name).parent_path());
        std::ofstream(h.gameFolder / name, std::ios::binary) << bytes;
    }
    // Dereferences the slot unchecked, so the number must name an occupied slot.
    Frame& frame(int32_t number) { return *h.engine.frames.frameTable[static_cast<size_t>(number)]; }
    // Adds one failure per box with its caption and text, so an unexpected message can be read in
    // the test output.
    void expectNoBoxes() const {
        for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    ScriptHarness h;
};

TEST_F(FrameCommands, BmploadMakesAFrameOfThePicturesSize) {
    addFile("pic.bmp", bmp24(5, 3, 0x123456));
    // Frame number -1 asks for a new frame. The first result is stored in f; the second call
    // leaves its own on the stack, so the two outcomes are checked apart.
    run("var f\nint -1\nint 0\nint 0\nstr \"pic\"\nint 0\nint 0\nint 2\ncmd bmpload\nop =\nop ;\n"
        "int -1\nint 0\nint 0\nstr \"missing\"\nint 0\nint 0\nint 2\ncmd bmpload");
    EXPECT_EQ(h.variableInt(1), 0);
    EXPECT_EQ(h.stackInt(0), -1);  // no file: no frame and no message
    EXPECT_EQ(occupiedFrameCount(h.engine.frames), 1);
    EXPECT_EQ(frame(0).width, 5);
    EXPECT_EQ(frame(0).height, 3);
    EXPECT_EQ(frame(0).depth, 24);  // the picture's own depth in image mode: no pixel operation applies
    expectNoBoxes();
}

TEST_F(FrameCommands, BmploadIntoAFrameShowsTheLoadingBoxForAMissingFile) {
    // Here the target is frame 0, which exists. Such a load leaves no result, so the box is the
    // only sign of the failure.
    run("var g\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\nint 0\nint 0\nint 0\nstr \"abc\"\nint 0\nint 0\nint 0\ncmd bmpload");
    EXPECT_EQ(h.stackDepth(), 0);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "ファイル「abc」の読み込みに失敗しました");
    EXPECT_EQ(h.boxes()[0].caption, "絵の読み込み");
}

TEST_F(FrameCommands, ACopyAfterABackgroundLoadWaitsForThePicture) {
    addFile("bg/sky.bmp", bmp24(64, 48, 0x3366CC));
    // The load goes into frame 0 and the copy takes it to frame 1 at once. Reading the last corner
    // (63, 47) of frame 1 gives the picture's colour only if the copy saw loaded pixels instead of
    // the cleared frame.
    run("var f\nint 64\nint 48\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
        "var g\nint 64\nint 48\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
        "var f\nint 0\nint 0\nstr \"bg\\\\sky\"\nint 0\nint 0\nint 0\ncmd bmpload2\n"
        "var f\nint 0\nint 0\nvar g\nint 0\nint 0\nint 64\nint 48\ncmd copy\n"
        "var g\nint 63\nint 47\ncmd point");
    EXPECT_EQ(static_cast<uint32_t>(h.stackInt(0)), 0xFF3366CCu);
    EXPECT_EQ(frame(0).pendingLoads.load(), 0);
    expectNoBoxes();
}

TEST_F(FrameCommands, FramesizeAnswersAboutFramesAndTheTables) {
    // Questions 0 to 4 go to frame 0, made 7 × 9 with 8 bits; the unknown question 4 answers -1.
    // The negative frame numbers -2 and -3 ask about the tables instead.
    run("var g\nint 7\nint 9\nint 8\nint 0\ncmd frame\nop =\nop ;\n"
        "int 0\nint 0\ncmd framesize\nint 0\nint 1\ncmd framesize\nint 0\nint 2\ncmd framesize\n"
        "int 0\nint 3\ncmd framesize\nint 0\nint 4\ncmd framesize\n"
        "int -2\nint 0\ncmd framesize\nint -2\nint 1\ncmd framesize\nint -3\nint 0\ncmd framesize");
    const int32_t expected[] = {7, 9, 8, 0, -1, 8192, 1, 0};  // deepest first
    ASSERT_EQ(h.stackDepth(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(h.stackInt(7 - i), expected[i]) << "answer " << i;
}

TEST_F(FrameCommands, ClipGivesTheBoxOfSetPixels) {
    // The first four calls ask for one side each on a cleared frame. The last passes 4 and the
    // variable a, which receives all four sides, so the stack still holds only four values.
    run("var g\nint 10\nint 8\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
        "int 0\nint 0\ncmd clip\nint 0\nint 1\ncmd clip\nint 0\nint 2\ncmd clip\nint 0\nint 3\ncmd clip\n"
        "int 0\nint 2\nint 3\nint 1\nint 1\nint 0x01000000\ncmd full\nint 0\nint 6\nint 5\nint 0x00000001\ncmd pset\n"
        "var a\nint 0\nint 4\ncmd clip");
    // With no pixel set, the minima are the width and height and the maxima are -1, so the box is
    // recognisable by its maximum lying below its minimum.
    const int32_t empty[] = {10, 8, -1, -1};
    ASSERT_EQ(h.stackDepth(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.stackInt(3 - i), empty[i]);
    const int32_t box[] = {2, 3, 6, 5};  // an alpha bit alone counts as set
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.variableInt(4, i), box[i]) << "side " << i;
}

TEST_F(FrameCommands, PixgetSamplesWithAnOpaqueTopByteAndPixputDrawsItBack) {
    // A 4 × 4 area sampled as 2 × 2 steps by two pixels, giving 4 samples of 4 bytes, 16 in all.
    // The last pixget names frame 99, an empty slot.
    run("var g\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
        "int 0\nint 2\nint 0\nint 0x00ABCDEF\ncmd pset\n"
        "var s\nint 0\nint 0\nint 0\nint 4\nint 4\nint 2\nint 2\ncmd pixget\nop =\nop ;\n"
        "var s\nint 2\nint 2\nint 0\nint 2\nint 2\nint 2\nint 2\ncmd pixput\n"
        "var s\nint 99\nint 0\nint 0\nint 1\nint 1\nint 1\nint 1\ncmd pixget");
    const Value* sampled = h.variable(3);
    ASSERT_EQ(typeOf(sampled), VT_STRING);
    ASSERT_EQ(sampled->string->length, 16u);
    // The length is passed because the samples contain zero bytes, at which a plain C string would
    // end.
    std::string bytes(sampled->string->text, 16);
    for (size_t i = 3; i < 16; i += 4) EXPECT_EQ(static_cast<uint8_t>(bytes[i]), 0xFF) << i;
    // Columns 0 and 2 of rows 0 and 2: (0, 0) black and (2, 0) the colour, both made opaque.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\xFF\xEF\xCD\xAB\xFF", 8));
    // pixput drew the grid at (2, 2) with pset: opaque colours keep the pixel's alpha byte.
    EXPECT_EQ(pixelColour(frame(0), 3, 2), 0x00ABCDEFu);
    // A frame number that names no frame reads as outside the frame.
    const Value* outside = h.stackValue(0);
    ASSERT_EQ(typeOf(outside), VT_STRING);
    EXPECT_EQ(std::string(outside->string->text, outside->string->length), std::string("\xFF\xFF\xFF\xFF", 4));
    expectNoBoxes();
}

TEST_F(FrameCommands, CnvcopyRefusesATableOfAnotherSize) {
    // Both frame numbers are 0 and the 4 × 4 rectangle fits that frame, which leaves the
    // 10-element table as the reason for the refusal.
    run("var a\nint 10\ncmd dim\nvar g\nint 4\nint 4\nint 8\nint 2\ncmd frame\nop =\nop ;\n"
        "int 0\nint 0\nint 0\nint 0\nint 0\nint 0\nint 4\nint 4\nvar a\ncmd cnvcopy");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].errorName(), "cnvcopy");
}

TEST_F(FrameCommands, TwoFrameCommandsCheckTheirFramesInOrder) {
    // Source frame 0 exists, so its check passes; destination 7 is an empty slot, and the label in
    // the box tells which of the two was at fault.
    run("var g\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
        "int 0\nint 0\nint 0\nint 7\nint 0\nint 0\nint 4\nint 4\ncmd copy");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].errorName(), "copy(dist)");
    EXPECT_EQ(h.boxes()[0].text, "破棄されたフレームです");
}

}  // namespace
}  // namespace vela::testing
