// The typed-text, input-method and font commands, and print and print2 into frames, as
// scripts use them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/cp932.h"
#include "platform/font_list.h"
#include "script_harness.h"
#include "text/font_choice.h"

namespace vela::testing {
namespace {

class TextCommands : public ::testing::Test {
protected:
    // Each script gets the variables f and g in front and cmd end behind. They take the numbers 1
    // and 2, so a test that declares another variable uses a further number, as n does with 3.
    ScriptTask& run(const std::string& lines) { return h.run(".var f 1\n.var g 2\n" + lines + "\ncmd end\n"); }
    // The log is converted to UTF-8 so that it can be searched for the literals of this source. A
    // log that was never written reads as no bytes, and a search in it then finds nothing.
    std::string errorLog() const {
        std::ifstream log(h.gameFolder / "save" / "vela_error.log", std::ios::binary);
        return platform::cp932ToUtf8(std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()));
    }
    static bool fontsInstalled() { return !platform::listInstalledFonts().empty(); }
    ScriptHarness h;
};

TEST_F(TextCommands, InkeyTakesTheOldestCharacterAndGivesZeroWhenNoneIsWaiting) {
    pushChar(h.engine.shell.input.chars, 'a');
    // A two-byte character is queued as one value, and a single inkey must return it whole.
    pushChar(h.engine.shell.input.chars, 0x82A0);  // "あ"
    run("cmd inkey\ncmd inkey\ncmd inkey");
    // stackInt counts from the top, so the first inkey's result is the deepest, at 2, and the zero
    // from the empty queue is at 0.
    ASSERT_EQ(h.stackDepth(), 3);
    EXPECT_EQ(h.stackInt(2), 'a');
    EXPECT_EQ(h.stackInt(1), 0x82A0);
    EXPECT_EQ(h.stackInt(0), 0);
}

TEST_F(TextCommands, KeyclearEmptiesTheQueue) {
    pushChar(h.engine.shell.input.chars, 'a');
    pushChar(h.engine.shell.input.chars, 'b');
    run("cmd keyclear\ncmd inkey");
    EXPECT_EQ(h.stackInt(0), 0);
    // A depth of 1 is inkey's zero alone: keyclear itself leaves nothing on the stack.
    EXPECT_EQ(h.stackDepth(), 1);
}

TEST_F(TextCommands, TheInputMethodCommandsGoToThePlatform) {
    platform::HeadlessInputMethod& ime = h.platform.headlessInputMethod();
    // Closing a closed input method still closes its status window.
    run("cmd imeon\nint 120\nint 340\ncmd imepos\ncmd imeoff\ncmd imeoff");
    EXPECT_FALSE(ime.open);
    EXPECT_EQ(ime.compositionX, 120);
    EXPECT_EQ(ime.compositionY, 340);
    EXPECT_EQ(ime.statusWindowCloses, 2);
    // The first harness ended with the input method closed. A new one shows that a second imeon
    // leaves it open instead of toggling it.
    ScriptHarness again;
    again.run("cmd imeon\ncmd imeon\ncmd end\n");
    EXPECT_TRUE(again.platform.headlessInputMethod().open);
    EXPECT_EQ(h.boxes().size(), 0u);
}

TEST_F(TextCommands, AutofontselTakesTheFirstListedFontContainingTheText) {
    h.engine.text.fontFace = "before";
    std::vector<platform::InstalledFont> fonts = platform::listInstalledFonts();
    // Script text is passed in UTF-8 while font names are held in code page 932, hence the
    // conversion here and the unconverted name in the last comparison.
    std::string first = fonts.empty() ? "" : platform::cp932ToUtf8(fonts.front().name);
    // Four values are left, from the deepest: 0 for no match, the unchanged face "before", 1 for a
    // match, and the new face. The first two are checked even where no font is installed.
    run("str \"そんなフォントはない\"\ncmd autofontsel\ncmd fontname\n"
        "str \"" + first + "\"\ncmd autofontsel\ncmd fontname");
    EXPECT_EQ(h.stackInt(3), 0);
    EXPECT_EQ(h.stackString(2), "before");
    EXPECT_EQ(h.boxes().size(), 0u);
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font is installed";
    EXPECT_EQ(h.stackInt(1), 1);
    EXPECT_EQ(h.stackString(0), fonts.front().name);
}

TEST_F(TextCommands, AutofontselOfANonStringIsReported) {
    ScriptTask& task = run("int 3\ncmd autofontsel");
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].errorName(), "autofontsel");
    EXPECT_EQ(boxes[0].text, "引数が文字列になっていません");
    EXPECT_TRUE(task.ended);
    // The 3 has been taken off the stack and no result pushed in its place.
    EXPECT_EQ(h.stackDepth(), 0);
}

TEST_F(TextCommands, StartUpFallsBackToAMinchoFontAndSaysSoOnce) {
    if (!fontsInstalled()) GTEST_SKIP() << "no Japanese font is installed";
    std::vector<platform::InstalledFont> fonts = platform::listInstalledFonts();
    for (const platform::InstalledFont& font : fonts) {
        // With such a font installed the start-up choice need not fall back, and there would be no
        // message to look for.
        if (platform::cp932ToUtf8(font.name).find("ＭＳ") != std::string::npos) GTEST_SKIP() << "an ＭＳ font is installed";
    }
    chooseStartupFont(h.engine);
    std::string chosen = platform::cp932ToUtf8(h.engine.text.fontFace);
    bool minchoInstalled = false;
    for (const platform::InstalledFont& font : fonts) {
        minchoInstalled = minchoInstalled || platform::cp932ToUtf8(font.name).find("明朝") != std::string::npos;
    }
    // A machine with only Gothic fonts has no Mincho face to fall back to, but the log must still
    // name the face that was chosen.
    if (minchoInstalled) {
        EXPECT_NE(chosen.find("明朝"), std::string::npos) << chosen;
    }
    chooseStartupFont(h.engine);  // a face is set now: nothing more is chosen or logged
    std::string log = errorLog();
    std::string said = "「" + chosen + "」で描きます";
    size_t entry = log.find(said);
    ASSERT_NE(entry, std::string::npos) << log;
    // The search resumes just behind the first message and leaves out the font's name, so a second
    // message about another face would be found too.
    EXPECT_EQ(log.find("で描きます", entry + said.size()), std::string::npos) << log;
}

TEST_F(TextCommands, PrintDrawsNumbersAsTheirTextAndChecksTheFrame) {
    h.engine.text.fontFace = ScriptHarness::cp932("IPAゴシック");
    if (!fontsInstalled()) GTEST_SKIP() << "no Japanese font is installed";
    // The frames are the first two this harness creates, so f's is entry 0 of the frame table and
    // g's entry 1, which the comparison below relies on.
    const std::string frames = "var f\nint 64\nint 32\nint 32\nint 0\ncmd frame\nop =\nop ;\n"
                               "var g\nint 64\nint 32\nint 32\nint 0\ncmd frame\nop =\nop ;\n";
    // print draws the number 42 into f and print2 the string "42" into g at the same place, size
    // and colour, so the pixels must agree. The last print names frame 99, which does not exist,
    // and accounts for the one box.
    run(frames + ".var n 3\nvar n\nint 42\nop =\nop ;\n"
        "var f\nint 2\nint 2\nint 16\nint 16\nint 0xFFFFFF\nint 0xFF00\nvar n\ncmd print\n"
        "var g\nint 2\nint 2\nint 16\nint 16\nint 0xFFFFFF\nint 0\nint 0\nint -1\nstr \"42\"\ncmd print2\n"
        "int 99\nint 0\nint 0\nint 16\nint 16\nint 0\nint 0xFF00\nstr \"x\"\ncmd print");
    const Frame& drawn = *h.engine.frames.frameTable[0];
    const Frame& expected = *h.engine.frames.frameTable[1];
    size_t bytes = static_cast<size_t>(drawn.width) * drawn.height * 4;
    EXPECT_TRUE(std::equal(drawn.pixels, drawn.pixels + bytes, expected.pixels));
    // Two frames left blank would also compare equal, so something must have been drawn.
    EXPECT_FALSE(std::all_of(drawn.pixels, drawn.pixels + bytes, [](uint8_t b) { return b == 0; }));
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].errorName(), "print");
    EXPECT_EQ(h.boxes()[0].text, "破棄されたフレームです");
}

}  // namespace
}  // namespace vela::testing
