// The input devices: the key state table as the window procedure keeps it, and the
// queries the scripts make of the keyboard, the mouse buttons, the ten-key virtual pad that
// merges keyboard and joystick, and the joystick itself.
#pragma once

#include <cstdint>

#include "engine.h"
#include "platform/platform.h"
#include "shell/input_state.h"

namespace vela {

// A key (or mouse button) pressed or released. The Shift, Ctrl and Alt keys of either side
// also hold the key that stands for both.
void recordKeyDown(InputState& input, uint8_t virtualKey, platform::KeyToggle toggle);
void recordKeyUp(InputState& input, uint8_t virtualKey);

// Every key and button of the table released at once (the window lost the focus and will
// not see the releases); the lock states stay.
void releaseAllKeys(InputState& input);

// mouseLeft, mouseRight, mouseMiddle := the buttons' state in the key state table.
void refreshButtons(InputState& input);

// 1 while the key (taken modulo 256) is held, else 0.
int32_t keyDown(const InputState& input, int32_t virtualKey);

// The virtual pad: 0 and 1 the horizontal and vertical axis (keyboard ±4 096 000 plus the
// joystick's offset from its centre), 2 to 8 the buttons (0/1), 9 the wheel total, any
// other n -1. Only 9 reads anything while the game window is not active. The first query
// with the joystick enabled looks for one.
int32_t padKey(Engine& engine, int32_t n);

// The joystick found by detection, queried in full whatever joyMode says: 0-5 the axes X,
// Y, Z, R, U, V minus 32768, 6 the point of view, 8-39 one button each (0/1), any other n
// 0; -1 when the joystick does not answer.
int32_t joyRead(Engine& engine, int32_t n);

// Stores and shows cursor shape 0 to 12; any other value changes nothing.
void setCursorShape(Engine& engine, int32_t shape);

// Start-up: a release is posted for every key held, so that keys held while the game
// starts do not count as held in it. The table changes when the events are pumped.
void releaseHeldKeys(Engine& engine);

// Start-up: with the joystick enabled, a pad that reads anything but rest on its axes and
// buttons (a joystick held or off centre, or a pad key held) makes the player decide
// whether the joystick is turned off.
void checkStuckJoystick(Engine& engine);

}  // namespace vela
