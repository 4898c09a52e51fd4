/*
 * Lays a message box request out as a Dialog and turns the id it ends with into an answer. The
 * layout measures wrapped text first, because box size and control positions follow from it. One
 * button table serves layout, default answer and command handling, so its order decides which
 * button is the default and which one Escape stands for.
 */
#include "platform/message_box_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/platform.h"

namespace vela::platform {

namespace {

constexpr int32_t kMargin = 12;
constexpr int32_t kIconSide = 32;
constexpr int32_t kButtonGap = 6;
// In dialog units, scaled by the font through DialogUnits, whereas the margins and gap above are
// plain pixels.
constexpr int32_t kButtonWidthUnits = 50, kButtonHeightUnits = 14;
// Room the window system takes around a box: its caption bar and frame.
constexpr int32_t kCaptionRoom = 32, kFrameRoom = 8;
// A box is at most this share of the desktop's width, as the original system's boxes were.
constexpr int32_t kWidthShareEighths = 5;
// Ids for the controls that are not buttons; command ignores them because the button table has no
// such entry.
constexpr int32_t kTextControl = 0xFFFF;
constexpr int32_t kIconControl = 0xFFFE;

struct BoxButton {
    int32_t id;
    const char* labelUtf8;
};

// Left to right as shown. Callers take front() and back() unchecked, so every path must return at
// least one button, even for a value outside the enum.
std::vector<BoxButton> buttonsOf(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok: return {{kDialogOk, "OK"}};
        case BoxButtons::OkCancel: return {{kDialogOk, "OK"}, {kDialogCancel, "キャンセル"}};
        case BoxButtons::YesNo: return {{kDialogYes, "はい"}, {kDialogNo, "いいえ"}};
    }
    return {{kDialogOk, "OK"}};
}

DialogIcon iconOf(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::None: return DialogIcon::None;
        case BoxIcon::Exclamation: return DialogIcon::Exclamation;
        case BoxIcon::Question: return DialogIcon::Question;
        case BoxIcon::Stop: return DialogIcon::Stop;
    }
    return DialogIcon::None;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace

Dialog messageBoxDialog(const MessageBoxRequest& request, DialogText& text, int32_t desktopWidth, int32_t desktopHeight) {
    DialogUnits units = dialogUnits(text);
    std::vector<BoxButton> buttons = buttonsOf(request.buttons);
    int32_t buttonWidth = units.x(kButtonWidthUnits), buttonHeight = units.y(kButtonHeightUnits);
    auto buttonCount = static_cast<int32_t>(buttons.size());
    int32_t buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * kButtonGap;
    bool hasIcon = request.icon != BoxIcon::None;
    // Text starts at 12 without an icon, at 12 + 32 + 12 = 56 with one.
    int32_t textX = kMargin + (hasIcon ? kIconSide + kMargin : 0);

    // On a 640 pixel desktop this gives 632 * 5 / 8 = 395, unless the button row needs more.
    int32_t widest = std::max(buttonsWidth + 2 * kMargin, (desktopWidth - kFrameRoom) * kWidthShareEighths / 8);
    // Never narrower than one line height, so a tiny desktop cannot hand wrapText a zero or
    // negative width.
    int32_t textRoom = std::max(text.lineHeight(), widest - textX - kMargin);
    std::vector<std::string> lines = wrapText(text, request.text, textRoom);
    // The three margins lie above the body, between body and buttons, and below the buttons. With
    // 480 pixels, buttons 24 high and lines of 16, 380 / 16 leaves 23 lines.
    int32_t roomForLines = (desktopHeight - kCaptionRoom - kFrameRoom - 3 * kMargin - buttonHeight) / text.lineHeight();
    // A negative room becomes one line, which also keeps lines.back() below valid.
    auto keep = static_cast<size_t>(std::max(1, roomForLines));
    if (lines.size() > keep) {
        lines.resize(keep);
        std::string& last = lines.back();
        // Drops one whole character per turn until the dots fit or the line is empty. The scan
        // restarts at the front because a code page 932 trail byte cannot be told reliably from
        // the end.
        while (!last.empty() && text.width(last + "...") > textRoom) {
            size_t cut = 0, position = 0;
            while (position < last.size()) {
                cut = position;
                nextCharacter(last, position);
            }
            last.resize(cut);
        }
        last += "...";
    }
    int32_t textWidth = 0;
    for (const std::string& line : lines) textWidth = std::max(textWidth, text.width(line));
    auto textHeight = static_cast<int32_t>(lines.size()) * text.lineHeight();

    Dialog dialog;
    dialog.caption = std::string(request.caption);
    dialog.itemHeight = text.lineHeight();
    // Uses the measured width, not textRoom, so short text gives a narrow box, yet never one
    // narrower than its buttons.
    dialog.width = std::max(textX + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    int32_t bodyHeight = std::max(textHeight, hasIcon ? kIconSide : 0);
    dialog.height = kMargin + bodyHeight + kMargin + buttonHeight + kMargin;
    if (hasIcon) {
        Control icon;
        icon.id = kIconControl;
        icon.kind = ControlKind::Icon;
        icon.icon = iconOf(request.icon);
        icon.rect = {kMargin, kMargin, kIconSide, kIconSide};
        dialog.controls.push_back(icon);
    }
    Control body;
    body.id = kTextControl;
    body.kind = ControlKind::Text;
    body.text = joined(lines);
    // Centres the text beside a taller icon: one 16 pixel line next to the 32 pixel icon starts at
    // 12 + 8 = 20.
    body.rect = {textX, kMargin + (bodyHeight - textHeight) / 2, textWidth, textHeight};
    dialog.controls.push_back(std::move(body));
    int32_t x = (dialog.width - buttonsWidth) / 2, y = dialog.height - kMargin - buttonHeight;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Control button;
        button.id = buttons[i].id;
        button.kind = i == 0 ? ControlKind::DefaultButton : ControlKind::PushButton;
        // Dialog text is code page 932 while the labels are UTF-8 literals; a failed conversion
        // keeps the UTF-8 bytes.
        button.text = utf8ToCp932(buttons[i].labelUtf8).value_or(buttons[i].labelUtf8);
        button.rect = {x, y, buttonWidth, buttonHeight};
        dialog.controls.push_back(std::move(button));
        x += buttonWidth + kButtonGap;
    }
    return dialog;
}

BoxAnswer defaultAnswer(BoxButtons buttons) { return boxAnswer(buttons, buttonsOf(buttons).front().id); }

// A lone OK box has no Cancel answer, so a cancel result counts as Ok there, as does an id not
// listed.
BoxAnswer boxAnswer(BoxButtons buttons, int32_t result) {
    switch (result) {
        case kDialogCancel: return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
        case kDialogYes: return BoxAnswer::Yes;
        case kDialogNo: return BoxAnswer::No;
        default: return BoxAnswer::Ok;
    }
}

void reportBox(const MessageBoxRequest& request, BoxAnswer answer) {
    const char* name = "OK";
    switch (answer) {
        case BoxAnswer::Ok: name = "OK"; break;
        case BoxAnswer::Cancel: name = "Cancel"; break;
        case BoxAnswer::Yes: name = "Yes"; break;
        case BoxAnswer::No: name = "No"; break;
    }
    std::fprintf(stderr, "vela: [%s] %s (answered %s)\n", cp932ToUtf8(request.caption).c_str(),
                 cp932ToUtf8(request.text).c_str(), name);
}

// For YesNo a cancel id becomes No before the lookup; an id matching no button leaves the dialog
// open.
void MessageBoxProcedure::command(Dialog& dialog, int32_t id, DialogNotice) {
    std::vector<BoxButton> buttons = buttonsOf(buttons_);
    // Escape and the close box answer the last button.
    if (id == kDialogCancel) id = buttons.back().id;
    for (const BoxButton& button : buttons) {
        if (button.id == id) return endDialog(dialog, id);
    }
}

}  // namespace vela::platform
