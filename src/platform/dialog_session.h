// A dialog while it is up: its procedure set it up, and each thing the player does moves the
// focus, presses a button, checks a mark or chooses an entry as a dialog of the original
// system does, telling the procedure. Both back ends feed it; neither knows the controls.
//
// Keys: Tab and Shift+Tab move the focus among the controls that take it; the arrows move
// within a group of radio buttons (checking the one they reach), through a list box, or else
// to the next or previous control; space presses the focused button or box; Return presses
// the focused push button, else the default one; Escape and the close box send cancel. A
// typed character in a list box jumps to the next entry that starts with it. The mouse
// presses what it clicks, chooses list entries, and scrolls by a scroll bar's arrows, its
// track (a page) and its thumb, which it drags.
#pragma once

#include <utility>

#include "platform/dialog.h"

namespace vela::platform {

class DialogSession {
public:
    DialogSession(Dialog dialog, DialogProcedure& procedure) : dialog_(std::move(dialog)), procedure_(procedure) {}

    // The procedure's set-up, then the focus on the first control that takes it.
    void start();
    void input(const DialogInput& input);
    bool ended() const { return dialog_.ended; }
    int32_t result() const { return dialog_.result; }
    const Dialog& dialog() const { return dialog_; }

private:
    bool takesFocus(size_t index) const;
    void moveFocus(int32_t direction);
    void moveInGroup(int32_t direction);
    void press(size_t index);
    void chooseEntry(Control& list, int32_t entry);
    void listKey(Control& list, uint8_t key);
    void jumpToCharacter(Control& list, uint16_t character);
    void buttonDown(int32_t x, int32_t y);
    void buttonUp(int32_t x, int32_t y);
    void drag(int32_t y);
    void wheel(int32_t x, int32_t y, int32_t notches);
    void send(int32_t id, DialogNotice notice);
    Control* focused();
    int32_t controlAt(int32_t x, int32_t y) const;

    Dialog dialog_;
    DialogProcedure& procedure_;
};

}  // namespace vela::platform
