// Dialogs and boxes as real windows of the display (the suite runs under Xvfb): found by
// their captions and driven by keys typed into them with xdotool, a box asked for by another
// thread shown by the main one. Skipped without a display or xdotool.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine.h"
#include "platform/cp932.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/settings_dialog.h"

namespace vela::platform {
namespace {

// Waits up to 10 s for a shown window captioned `captionUtf8` (xdotool's own search cannot
// match a caption outside ASCII, so every window's caption is compared), focuses it and
// types `keys` into it, then waits for it to go. Should any of that fail, the dialog is
// closed so that the test cannot hang.
void typeInto(const std::string& captionUtf8, const std::string& keys, std::atomic<bool>& typed) {
    std::string script =
        "for attempt in $(seq 100); do for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do "
        "if [ \"$(xdotool getwindowname $w)\" = '" + captionUtf8 + "' ]; then "
        "xdotool windowfocus --sync $w && sleep 0.2 && xdotool key --delay 60 " + keys + " || exit 1; "
        "for wait in $(seq 50); do xdotool getwindowname $w >/dev/null 2>&1 || exit 0; sleep 0.1; done; exit 2; "
        "fi; done; sleep 0.1; done; exit 1";
    typed = std::system(script.c_str()) == 0;
    if (!typed) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

class SdlDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        std::string why;
        sdl = SdlPlatform::open(SdlWindowOptions{1}, why);
        if (!sdl) GTEST_SKIP() << "no display: " << why;
    }
    std::unique_ptr<SdlPlatform> sdl;
};

// The settings dialog, then a box that another thread asks for, shown by the main thread.
TEST_F(SdlDialogs, TheDialogAndABoxAreWindowsTheKeyboardDrives) {
    Engine engine(*sdl);
    engine.scene.display.dxFlag = 1;
    std::atomic<bool> typed = false;
    // To the checked radio button, up to "DirectXを使用しない", and start.
    std::thread player(typeInto, "ゲーム設定", "Tab Tab Up Return", std::ref(typed));
    int32_t result = vela::settingsDialog(engine, vela::DirectXProbeAnswer{0x40009, 0x387});
    player.join();
    ASSERT_TRUE(typed) << "no window captioned ゲーム設定 took the keys";
    EXPECT_EQ(result, vela::kSettingsStart);
    EXPECT_EQ(engine.scene.display.dxFlag, 0);

    // One test, not two: keys typed into one window must not meet another test's window.
    std::string text = utf8ToCp932("別のスレッドからの箱です").value();
    std::atomic<bool> answered = false;
    BoxAnswer answer = BoxAnswer::Ok;
    std::thread requester([&] {
        answer = sdl->dialogs().messageBox(MessageBoxRequest{.text = text, .caption = "vela box test",
                                                             .buttons = BoxButtons::OkCancel, .icon = BoxIcon::Question});
        answered = true;
    });
    std::thread boxPlayer(typeInto, "vela box test", "Escape", std::ref(typed));
    Event event;
    while (!answered) {
        while (sdl->events().poll(event)) {}
        SDL_Delay(10);
    }
    requester.join();
    boxPlayer.join();
    ASSERT_TRUE(typed) << "no window captioned 'vela box test' took the key";
    EXPECT_EQ(answer, BoxAnswer::Cancel);
}

}  // namespace
}  // namespace vela::platform
