// The settings dialog every start shows: what each DirectX probe answer enables and
// preselects, what its buttons do to the settings, its picture, and a quit that ends the
// run before any window exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog_pictures.h"
#include "platform/virtual_keys.h"
#include "script_harness.h"
#include "shell/error_log.h"
#include "shell/main_loop.h"
#include "shell/settings_dialog.h"
#include "shell/startup.h"

namespace vela::testing {
namespace {

using platform::DialogInput;
using platform::DialogInputKind;

// The tests set the two display flags on a fresh ScriptHarness, queue any keys, and call
// settingsDialog with a probe answer. The headless platform records the dialog, so its controls
// can be checked after it has closed, beside the return code and the flags written back. Keys must
// be queued before the call. With none queued the dialog ends as if started, which the table test
// relies on. The last two tests reach the dialog through startGame and runGame instead, to check
// what start-up passes in and what a quit leaves undone.
constexpr DirectXProbeAnswer kMissing{0, 0};
constexpr DirectXProbeAnswer kDirectX6{0x40006, 0};
// Shares its version with kDirectX90c, so only the revision, 0x386 (902) against 0x387 (903), can
// make the dialog offer or withhold Direct3D.
constexpr DirectXProbeAnswer kDirectX90b{0x40009, 0x386};
constexpr DirectXProbeAnswer kDirectX90c{0x40009, 0x387};

DialogInput key(uint8_t virtualKey) { return DialogInput{.kind = DialogInputKind::Key, .virtualKey = virtualKey}; }

// One row of the table: the inputs are the probe and the two flags, the rest is expected. A dxFlag
// of -1 means DirectX cannot be used, and with it every radio button is disabled and none is
// checked.
struct ProbeCase {
    const char* what;
    DirectXProbeAnswer probe;
    int32_t dxFlag, d3dFlag;           // as the configuration left them
    bool gdi, directDraw, direct3D;    // enabled radio buttons
    int32_t checked;                   // the preselected radio button; 0 none
    int32_t dxFlagAfter, d3dFlagAfter; // after "ゲーム開始" without a change
};

// Runs each row twice, with the dialog shown and with it skipped, and expects the same flags from
// both ways.
TEST(SettingsDialog, EachProbeAnswerEnablesAndPreselectsItsChoices) {
    // For example, 9.0b with flags 1 and 1 asks for Direct3D, but revision 0x386 disables 1005.
    // The check falls back to 1004, and starting writes d3dFlag 0 while dxFlag stays 1. In the
    // DirectX 6 row dxFlag becomes -1 and d3dFlag is left at 1.
    const ProbeCase cases[] = {
        {"no probe library: DirectX without Direct3D", kMissing, 1, 1, true, true, false, 1004, 1, 0},
        {"DirectX 6: GDI only, nothing to choose", kDirectX6, 1, 1, false, false, false, 0, -1, 1},
        {"DirectX 9.0b asked for Direct3D: DirectDraw", kDirectX90b, 1, 1, true, true, false, 1004, 1, 0},
        {"DirectX 9.0c keeps Direct3D", kDirectX90c, 1, 1, true, true, true, 1005, 1, 1},
        {"DirectX 9.0c with DirectDraw chosen", kDirectX90c, 1, 0, true, true, true, 1004, 1, 0},
        {"GDI chosen before", kDirectX90c, 0, 1, true, true, true, 1003, 0, 0},
        {"DirectX unusable from the configuration", kDirectX90c, -1, 0, false, false, false, 0, -1, 0},
    };
    for (const ProbeCase& c : cases) {
        ScriptHarness h;
        h.engine.scene.display.dxFlag = c.dxFlag;
        h.engine.scene.display.d3dFlag = c.d3dFlag;
        EXPECT_EQ(settingsDialog(h.engine, c.probe), kSettingsStart) << c.what;
        // Stops the test when no dialog was recorded, because dialogs[0] is read next.
        ASSERT_EQ(h.platform.headlessDialogs().dialogs.size(), 1u);
        const platform::Dialog& dialog = h.platform.headlessDialogs().dialogs[0];
        EXPECT_EQ(dialog.find(1003)->enabled, c.gdi) << c.what;
        EXPECT_EQ(dialog.find(1004)->enabled, c.directDraw) << c.what;
        EXPECT_EQ(dialog.find(1005)->enabled, c.direct3D) << c.what;
        // Control 1002 has no column of its own. It is disabled in two rows: DirectX 6 by its
        // version, the last row by its dxFlag of -1.
        EXPECT_EQ(dialog.find(1002)->enabled, c.probe.version != kDirectX6.version && c.dxFlag != -1) << c.what;
        // At most one button may be checked. A c.checked of 0 equals none of the three ids, so it
        // demands that all are unchecked.
        for (int32_t radio : {1003, 1004, 1005}) EXPECT_EQ(dialog.find(radio)->checked, radio == c.checked) << c.what;
        EXPECT_EQ(h.engine.scene.display.dxFlag, c.dxFlagAfter) << c.what;
        EXPECT_EQ(h.engine.scene.display.d3dFlag, c.d3dFlagAfter) << c.what;
        // The start button without the dialog (--start) leaves the same settings.
        ScriptHarness unseen;
        unseen.engine.scene.display.dxFlag = c.dxFlag;
        unseen.engine.scene.display.d3dFlag = c.d3dFlag;
        EXPECT_EQ(settingsDialog(unseen.engine, c.probe, false), kSettingsStart);
        EXPECT_TRUE(unseen.platform.headlessDialogs().dialogs.empty());
        EXPECT_EQ(unseen.engine.scene.display.dxFlag, c.dxFlagAfter) << c.what;
        EXPECT_EQ(unseen.engine.scene.display.d3dFlag, c.d3dFlagAfter) << c.what;
    }
}

TEST(SettingsDialog, TheChoicesMadeAreTakenAndTheTextsFilled) {
    ScriptHarness h;
    h.engine.shell.processor.mmxUsable = true;
    // Tab to the checked radio button, up to "DirectXを使用しない", then start.
    h.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Tab), key(vk::Up), key(vk::Return)};
    EXPECT_EQ(settingsDialog(h.engine, kDirectX90c), kSettingsStart);
    EXPECT_EQ(h.engine.scene.display.dxFlag, 0);
    EXPECT_EQ(h.engine.scene.display.d3dFlag, 0);
    EXPECT_TRUE(h.engine.shell.processor.mmxUsable);
    const platform::Dialog& dialog = h.platform.headlessDialogs().dialogs[0];
    EXPECT_EQ(dialog.find(1009)->text, ScriptHarness::cp932("1920x1080ドット"));
    EXPECT_EQ(dialog.find(1010)->text, ScriptHarness::cp932("32ビットカラー"));
    // Version and revision are printed in hexadecimal, each padded with spaces to eight
    // characters: 0x40009 becomes "   40009" and 0x387 "     387".
    EXPECT_EQ(dialog.find(1016)->text, "9(   40009:     387)");
    // Control 1014 is hidden yet still checked, matching the mmxUsable set above, which has to
    // survive the start button.
    EXPECT_FALSE(dialog.find(1014)->visible);
    EXPECT_TRUE(dialog.find(1014)->checked);

    ScriptHarness quit;
    quit.engine.scene.display.dxFlag = 1;
    // The same moves as before, ended with Escape. Up has already changed the selected button, so
    // a dxFlag still at 1 shows that choices reach the settings only on start.
    quit.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Tab), key(vk::Up), key(vk::Escape)};
    EXPECT_EQ(settingsDialog(quit.engine, kDirectX90c), kSettingsQuit);
    EXPECT_EQ(quit.engine.scene.display.dxFlag, 1) << "quitting changes nothing";
}

TEST(SettingsDialog, LooksAsExpected) {
    // Another font would draw different pixels, so without it the comparison says nothing about
    // the dialog.
    if (!dialogFontInstalled()) GTEST_SKIP() << "the pictures were made with IPAPGothic";
    ScriptHarness h;
    settingsDialog(h.engine, kDirectX90b);
    expectPicture(h.platform.headlessDialogs().picture(h.platform.headlessDialogs().dialogs[0]), "dialog-settings");
}

TEST(SettingsDialog, StartUpShowsItWithTheProbesAnswerAndTheGdiChoice) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "cmd end\n");
    h.platform.directX = platform::DirectXVersion{.version = kDirectX90b.version, .revision = kDirectX90b.revision};
    // GDI is asked for while d3dFlag is still 1. Both flags must end at 0, as in the table row
    // where GDI was chosen before.
    h.engine.shell.gdiChosen = true;  // --display gdi
    h.engine.scene.display.d3dFlag = 1;
    ASSERT_TRUE(startGame(h.engine, {}));
    ASSERT_EQ(h.platform.headlessDialogs().dialogs.size(), 1u);
    const platform::Dialog& dialog = h.platform.headlessDialogs().dialogs[0];
    EXPECT_FALSE(dialog.find(1005)->enabled);
    EXPECT_TRUE(dialog.find(1003)->checked);
    EXPECT_EQ(h.engine.scene.display.dxFlag, 0);
    EXPECT_EQ(h.engine.scene.display.d3dFlag, 0);
    EXPECT_EQ(h.engine.shell.configState, 1);
    mainLoop(h.engine);
    endGame(h.engine);
}

TEST(SettingsDialog, QuitEndsTheRunBeforeAnyWindowWithoutTheEndSteps) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "cmd end\n");
    h.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Return)};  // "終了する"
    EXPECT_EQ(runGame(h.engine, {}), 0);
    EXPECT_TRUE(h.engine.shell.quitInSettings);
    EXPECT_FALSE(h.platform.headlessWindow().exists);
    EXPECT_EQ(h.platform.headlessWindow().caption, "") << "no window was ever made";
    std::ifstream log(errorLogPath(h.engine.shell.installFolder), std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    // A game that ran logs this entry at its end, so its absence shows that the end steps were
    // skipped.
    EXPECT_EQ(text.str().find(ScriptHarness::cp932("ゲームを終了しました")), std::string::npos);

    ScriptHarness started;
    started.addScript("corvaHDtrial", "cmd end\n");
    started.engine.shell.startWithoutSettings = true;
    // Had the dialog opened, these keys would have quit the run. Both still being in the queue at
    // the end proves that it never read them.
    started.platform.headlessDialogs().input = {key(vk::Tab), key(vk::Return)};  // never read
    EXPECT_EQ(runGame(started.engine, {}), 0);
    EXPECT_FALSE(started.engine.shell.quitInSettings);
    EXPECT_EQ(started.platform.headlessDialogs().input.size(), 2u);
}

}  // namespace
}  // namespace vela::testing
