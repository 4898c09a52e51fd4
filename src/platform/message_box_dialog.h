// A message box as a dialog: the icon and buttons its request names, the first button the
// default one, its text wrapped so that the box fits the desktop. Escape and the close box
// answer the last button (Cancel, No, or the only OK).
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "platform/dialog_text.h"
#include "platform/platform.h"

namespace vela::platform {

// A box at most `desktopWidth` × `desktopHeight` pixels with its caption bar; text that
// would make it taller is cut after the last line that fits, which ends in "...".
Dialog messageBoxDialog(const MessageBoxRequest& request, DialogText& text, int32_t desktopWidth, int32_t desktopHeight);

// The answer of a box's first button, the default one.
BoxAnswer defaultAnswer(BoxButtons buttons);

// The answer a box's result (a button's id) stands for.
BoxAnswer boxAnswer(BoxButtons buttons, int32_t result);

// Writes the box's caption, text and answer to standard error in UTF-8, one line.
void reportBox(const MessageBoxRequest& request, BoxAnswer answer);

// Ends the box with the button pressed.
class MessageBoxProcedure final : public DialogProcedure {
public:
    explicit MessageBoxProcedure(BoxButtons buttons) : buttons_(buttons) {}
    void initialise(Dialog&) override {}
    void command(Dialog& dialog, int32_t id, DialogNotice notice) override;

private:
    BoxButtons buttons_;
};

}  // namespace vela::platform
