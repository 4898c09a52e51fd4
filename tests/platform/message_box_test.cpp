// Message boxes as the platform draws them: their buttons and the answers of Return,
// Escape, Tab and the close box; long Japanese text wrapped so that the box fits the
// desktop; broken double-byte text shown without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_pictures.h"
#include "platform/cp932.h"
#include "platform/headless/headless_platform.h"
#include "platform/message_box_dialog.h"
#include "platform/virtual_keys.h"

namespace vela::platform {
namespace {

DialogInput key(uint8_t virtualKey) { return DialogInput{.kind = DialogInputKind::Key, .virtualKey = virtualKey}; }

std::string cp932(const char* utf8) { return utf8ToCp932(utf8).value(); }

// Boxes kept laid out for the test to look at, on a desktop of that size, nothing echoed.
void quietOnDesktop(HeadlessDialogs& dialogs, int32_t width, int32_t height) {
    dialogs.echoToStderr = false;
    dialogs.layOutBoxes = true;
    dialogs.desktopWidth = width;
    dialogs.desktopHeight = height;
}

struct AnswerCase {
    BoxButtons buttons;
    std::vector<DialogInput> input;
    BoxAnswer answer;
};

TEST(MessageBox, ButtonsAnswerAsTheKeysAndTheCloseBoxChoose) {
    const DialogInput close{.kind = DialogInputKind::Close};
    const AnswerCase cases[] = {
        {BoxButtons::Ok, {}, BoxAnswer::Ok},
        {BoxButtons::Ok, {key(vk::Escape)}, BoxAnswer::Ok},
        {BoxButtons::OkCancel, {}, BoxAnswer::Ok},
        {BoxButtons::OkCancel, {key(vk::Escape)}, BoxAnswer::Cancel},
        {BoxButtons::OkCancel, {close}, BoxAnswer::Cancel},
        {BoxButtons::OkCancel, {key(vk::Tab), key(vk::Return)}, BoxAnswer::Cancel},
        {BoxButtons::OkCancel, {key(vk::Tab), key(vk::Tab), key(vk::Space)}, BoxAnswer::Ok},
        {BoxButtons::YesNo, {}, BoxAnswer::Yes},
        {BoxButtons::YesNo, {key(vk::Escape)}, BoxAnswer::No},
        {BoxButtons::YesNo, {key(vk::Right), key(vk::Return)}, BoxAnswer::No},
    };
    for (const AnswerCase& c : cases) {
        HeadlessDialogs dialogs;
        quietOnDesktop(dialogs, 1920, 1080);
        dialogs.input.assign(c.input.begin(), c.input.end());
        std::string text = cp932("終了しますか");
        EXPECT_EQ(dialogs.messageBox(MessageBoxRequest{.text = text, .caption = "vela", .buttons = c.buttons}), c.answer)
            << static_cast<int>(c.buttons) << " after " << c.input.size() << " inputs";
        EXPECT_TRUE(dialogs.input.empty());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].answer, c.answer);
    }
}

TEST(MessageBox, LongJapaneseTextIsWrappedToFitTheDesktop) {
    HeadlessDialogs dialogs;
    quietOnDesktop(dialogs, 640, 480);
    std::string line = cp932("前回正常終了しませんでした。ゲームが安定動作しない場合、DirectXを使わない設定にするか"
                             "Windowsのアクセラレーションなどの設定を見直して下さい。");
    std::string text = line + "\n" + line + line;
    dialogs.messageBox(MessageBoxRequest{.text = text, .caption = cp932("起動時の情報"), .icon = BoxIcon::Exclamation});
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    const Dialog& box = dialogs.dialogs[0];
    EXPECT_LE(box.width, 640);
    EXPECT_LE(box.height, 480);
    const Control* body = box.find(0xFFFF);
    ASSERT_NE(body, nullptr);
    EXPECT_GT(std::count(body->text.begin(), body->text.end(), '\n'), 2);  // wrapped beyond its own line feed
    if (!testing::dialogFontInstalled()) GTEST_SKIP() << "the pictures were made with IPAPGothic";
    testing::expectPicture(dialogs.picture(box), "dialog-long-box");
}

TEST(MessageBox, TextTooLongForTheDesktopIsCutAndBrokenCharactersAreShown) {
    HeadlessDialogs dialogs;
    quietOnDesktop(dialogs, 320, 200);
    std::string flood(20000, 'x');
    // A lead byte before a byte that cannot trail it, and one at the very end.
    std::string broken = cp932("壊れた") + "\x82\x20" + "AB" + "\x81";
    for (const std::string& text : {flood, broken, std::string()}) {
        EXPECT_EQ(dialogs.messageBox(MessageBoxRequest{.text = text, .caption = broken, .icon = BoxIcon::Stop}),
                  BoxAnswer::Ok);
        const Dialog& box = dialogs.dialogs.back();
        EXPECT_LE(box.width, 320);
        EXPECT_LE(box.height, 200);
        DialogImage picture = dialogs.picture(box);
        EXPECT_EQ(picture.width, box.width);
    }
    EXPECT_EQ(dialogs.dialogs[0].find(0xFFFF)->text.substr(dialogs.dialogs[0].find(0xFFFF)->text.size() - 3), "...");
}

}  // namespace
}  // namespace vela::platform
