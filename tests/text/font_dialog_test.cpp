// The font choice dialog of fontdialog: the sorted list with the text font selected, the
// preview of each entry chosen, and what "これで決定", "元に戻そう" and the close box leave
// as the text font; names and lists of every size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_pictures.h"
#include "platform/font_list.h"
#include "platform/virtual_keys.h"
#include "script_harness.h"
#include "text/font_dialog.h"

namespace vela::testing {
namespace {

using platform::DialogInput;
using platform::DialogInputKind;

// Dialog::find looks up the list and the preview by these numbers. The tests dereference its
// result unchecked, so the numbers must stay those the dialog gives its two controls.
constexpr int32_t kList = 1009;
constexpr int32_t kPreview = 1011;

DialogInput key(uint8_t virtualKey) { return DialogInput{.kind = DialogInputKind::Key, .virtualKey = virtualKey}; }
DialogInput typed(char letter) { return DialogInput{.kind = DialogInputKind::Character, .character = static_cast<uint8_t>(letter)}; }

// Fonts of the given names, each drawn with the first installed font's file.
std::vector<platform::InstalledFont> fontsNamed(const std::vector<std::string>& names) {
    // With no font installed each entry is a default InstalledFont carrying only its name, so the
    // tests of names and selection run on such a machine too.
    std::vector<platform::InstalledFont> installed = platform::listInstalledFonts();
    std::vector<platform::InstalledFont> fonts;
    for (const std::string& name : names) {
        platform::InstalledFont font = installed.empty() ? platform::InstalledFont{} : installed.front();
        font.name = name;
        // The copy brings the installed font's aliases with it. Replacing them leaves each entry
        // answering to its own name alone.
        font.aliases = {name};
        fonts.push_back(font);
    }
    return fonts;
}

// One run of the dialog: the face set before it, the input it receives, and what must hold
// afterwards. selectedShown counts from zero in the sorted list, so 1 is Beta, and -1 means that
// no entry is selected.
struct ChoiceCase {
    const char* what;
    std::string faceBefore;
    std::vector<DialogInput> input;
    int32_t selectedShown;  // the list's selection when the dialog ended
    std::string faceAfter;
};

TEST(FontDialog, TakeRevertCloseAndNoSelectionLeaveTheFaceAsThePlayerChose) {
    // Out of order and in mixed case on purpose: the list must come out as alpha, Beta, Gamma,
    // gothic, whereas a plain byte comparison would put both capitals before alpha.
    const std::vector<platform::InstalledFont> fonts = fontsNamed({"Gamma", "alpha", "Beta", "gothic"});
    const DialogInput close{.kind = DialogInputKind::Close};
    // Two Tabs bring the keys to the list. From Beta at 1, the first typed g goes to Gamma at 2
    // and the second to gothic at 3. In the revert case Down moves the selection to 2, two more
    // Tabs reach the button and Space presses it, so the list ends on Gamma while the face is
    // still Beta.
    const ChoiceCase cases[] = {
        {"the face is selected and taken as it is", "Beta", {}, 1, "Beta"},
        {"an arrow chooses the next entry, Return takes it", "Beta", {key(vk::Tab), key(vk::Tab), key(vk::Down), key(vk::Return)}, 2, "Gamma"},
        {"a typed letter jumps to its entry", "Beta", {key(vk::Tab), key(vk::Tab), typed('g'), typed('g'), key(vk::Return)}, 3, "gothic"},
        {"元に戻そう leaves the face", "Beta", {key(vk::Tab), key(vk::Tab), key(vk::Down), key(vk::Tab), key(vk::Tab), key(vk::Space)}, 2, "Beta"},
        {"the close box leaves the face", "alpha", {key(vk::Tab), key(vk::Tab), key(vk::End), close}, 3, "alpha"},
        {"a face not in the list leaves no selection", "Delta", {}, -1, "Delta"},
        {"a face of 10,000 bytes is not in the list either", std::string(10000, 'x'), {}, -1, std::string(10000, 'x')},
    };
    // A new harness for each case keeps the face and the recorded dialogs of one case out of the
    // next, so dialogs[0] is the case's own.
    for (const ChoiceCase& c : cases) {
        ScriptHarness h;
        h.engine.text.fontFace = c.faceBefore;
        // The input has to be queued before the call, because chooseFontFrom runs the dialog to
        // its end before it returns.
        h.platform.headlessDialogs().input.assign(c.input.begin(), c.input.end());
        chooseFontFrom(h.engine, fonts);
        ASSERT_EQ(h.platform.headlessDialogs().dialogs.size(), 1u) << c.what;
        const platform::Dialog& dialog = h.platform.headlessDialogs().dialogs[0];
        EXPECT_EQ(dialog.find(kList)->items, (std::vector<std::string>{"alpha", "Beta", "Gamma", "gothic"})) << c.what;
        EXPECT_EQ(dialog.find(kList)->selected, c.selectedShown) << c.what;
        EXPECT_EQ(h.engine.text.fontFace, c.faceAfter) << c.what;
    }
}

TEST(FontDialog, EachChosenEntryIsPreviewedAtItsSize) {
    std::vector<platform::InstalledFont> fonts = fontsNamed({"alpha", "Beta"});
    // Both entries were copied from one font, so only a different file can show that the preview
    // followed Down from alpha to Beta. The path does not exist, which also lets the picture at
    // the end try a font that cannot be opened.
    fonts[1].file = "/nonexistent/beta.ttf";
    ScriptHarness h;
    h.engine.text.fontFace = "alpha";
    h.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Tab), key(vk::Down), key(vk::Escape)};
    chooseFontFrom(h.engine, fonts);
    const platform::Control& preview = *h.platform.headlessDialogs().dialogs[0].find(kPreview);
    ASSERT_TRUE(preview.font.has_value());
    EXPECT_EQ(preview.font->font.file, "/nonexistent/beta.ttf");
    EXPECT_EQ(preview.font->width, 8);
    EXPECT_EQ(preview.font->height, 16);
    EXPECT_EQ(h.engine.text.fontFace, "alpha");
    h.platform.headlessDialogs().picture(h.platform.headlessDialogs().dialogs[0]);  // a font that cannot be opened draws boxes
}

TEST(FontDialog, LongNamesAndLongListsAreTakenWithinTheirLimits) {
    std::vector<std::string> names;
    // 450 short names and the long one make 451 entries, more than the list takes. Since y sorts
    // after F, the long name is the last entry once sorted, where End lands.
    for (int i = 0; i < 450; ++i) names.push_back("F" + std::to_string(1000 + i));
    names.push_back(std::string(10000, 'y'));
    ScriptHarness h;
    // To the last entry, which is the long name, and take it.
    h.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Tab), key(vk::End), key(vk::Return)};
    std::vector<platform::InstalledFont> fonts = fontsNamed(names);
    std::swap(fonts.front(), fonts.back());  // the long name among the first 400
    chooseFontFrom(h.engine, fonts);
    const platform::Dialog& dialog = h.platform.headlessDialogs().dialogs[0];
    EXPECT_EQ(dialog.find(kList)->items.size(), platform::kMaxListedFonts);
    // The 10,000 bytes of the chosen name are cut to the first 255 when it becomes the text font.
    EXPECT_EQ(h.engine.text.fontFace, std::string(255, 'y')) << "the face name keeps its capacity";
    h.platform.headlessDialogs().picture(dialog);
}

TEST(FontDialog, FontdialogOpensItOverTheInstalledFonts) {
    ScriptHarness h;
    // Here the dialog is reached through the script command rather than by a direct call, with no
    // input queued, so the list holds whatever this machine has installed, up to the limit.
    h.run("cmd fontdialog\ncmd end\n");
    EXPECT_TRUE(h.boxes().empty());
    ASSERT_EQ(h.platform.headlessDialogs().dialogs.size(), 1u);
    EXPECT_EQ(h.platform.headlessDialogs().dialogs[0].caption, ScriptHarness::cp932("フォント選択"));
    EXPECT_EQ(h.platform.headlessDialogs().dialogs[0].find(kList)->items.size(),
              std::min(platform::listInstalledFonts().size(), platform::kMaxListedFonts));
}

TEST(FontDialog, LooksAsExpected) {
    std::vector<platform::InstalledFont> installed = platform::listInstalledFonts();
    // The expected picture depends on the exact glyphs, so the font is searched for by its file
    // name, and the test is skipped without it.
    auto ipaGothic = std::find_if(installed.begin(), installed.end(),
                                  [](const platform::InstalledFont& font) { return font.file.find("ipag.ttf") != std::string::npos; });
    if (!dialogFontInstalled() || ipaGothic == installed.end()) GTEST_SKIP() << "the pictures were made with the IPA fonts";
    std::vector<platform::InstalledFont> fonts;
    for (int i = 0; i < 20; ++i) {
        fonts.push_back(*ipaGothic);
        // Numbers from 10 to 29 all have two digits, so sorting by text keeps them in numeric
        // order. The face is the entry numbered 13, and Down moves the selection to 14 before the
        // picture is made.
        fonts.back().name = ScriptHarness::cp932("フォント") + std::to_string(10 + i);
    }
    ScriptHarness h;
    h.engine.text.fontFace = fonts[3].name;
    h.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Tab), key(vk::Down), key(vk::Escape)};
    chooseFontFrom(h.engine, fonts);
    expectPicture(h.platform.headlessDialogs().picture(h.platform.headlessDialogs().dialogs[0]), "dialog-font");
}

}  // namespace
}  // namespace vela::testing
