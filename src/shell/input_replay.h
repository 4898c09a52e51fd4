// A timed list of mouse and key events played into the window as if the player had made
// them, for runs without a player (`vela --input FILE`). One event per line:
//
//   MS move X Y            the pointer to (X, Y) of the game screen
//   MS down BUTTON         BUTTON: left, right or middle
//   MS up BUTTON
//   MS click BUTTON X Y    move there, press, and release 100 ms later
//   MS wheel NOTCHES       positive away from the player
//   MS key KEY down|up|press   (press: down, and up 100 ms later) KEY: a letter, a digit,
//                          return, escape, space, tab, backspace,
//                          left, right, up, down, shift, control, alt, f1-f12 or 0xNN
//   MS text WORDS          the rest of the line typed (UTF-8), as without the input method
//   MS char 0xNN           one byte of code page 932 typed, such as a space or the control
//                          character of Return (0x0d) that a text line cannot hold
//   MS close               the window's close button
//   MS dialog key KEY [shift]   a key pressed in a dialog or message box (Shift held)
//   MS dialog text WORDS   the rest of the line typed into a dialog (UTF-8)
//   MS dialog click X Y    a click at (X, Y) of a dialog, in its own pixels
//   MS dialog close        a dialog's close box
//
// MS is the time in milliseconds from the start of the main loop; the lines must not go
// back in time. Empty lines and lines starting with # are skipped. The dialog lines answer
// the dialogs and boxes of a run without a window, in their order whatever their time (the
// settings dialog comes before the main loop): each dialog takes them until it ends, and one
// left without them is answered by Return, its default button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vela {

struct ReplayEvent {
    int64_t atMs = 0;
    platform::Event event;
};

struct InputReplay {
    std::vector<ReplayEvent> events;
    std::vector<platform::DialogInput> dialogInput;
    size_t next = 0;  // the first event not yet delivered
};

// False with `error` ("line N: ...") for a line that is not one of the forms above.
bool parseInputReplay(std::string_view text, InputReplay& replay, std::string& error);

// Posts every event due at `elapsedMs` to the window's events.
void deliverDueReplay(InputReplay& replay, platform::Events& events, int64_t elapsedMs);

// When the next event is due; -1 when none is left.
int64_t nextReplayMs(const InputReplay& replay);

// The name a line gives the key: its letter (lower case) or digit, one of the names above, or
// 0xNN.
std::string replayKeyName(uint8_t virtualKey);

}  // namespace vela
