/*
 * Keeps a state byte per virtual key and answers key, pad and joystick queries from it and from
 * the platform's joystick. Key events enter through recordKeyDown and recordKeyUp, which also
 * maintain the codes standing for a left and right pair. refreshButtons copies the mouse buttons
 * out of the same table, so it has to run after a change for the copies to match. padKey merges
 * keyboard and joystick, detecting the device when joyMode is negative, and checkStuckJoystick
 * polls through it.
 */
#include "shell/input_devices.h"

#include <iterator>

#include "messages.h"
#include "platform/virtual_keys.h"

namespace vela {

namespace {

bool held(const InputState& input, uint8_t virtualKey) { return (input.keys[virtualKey] & kKeyPressedBit) != 0; }

// The key that stands for both keys of a pair, or 0 for a key of no pair.
uint8_t pairKey(uint8_t virtualKey) {
    switch (virtualKey) {
        case vk::LShift:
        case vk::RShift: return vk::Shift;
        case vk::LControl:
        case vk::RControl: return vk::Control;
        case vk::LMenu:
        case vk::RMenu: return vk::Menu;
        default: return 0;
    }
}

uint8_t otherOfPair(uint8_t virtualKey) {
    // The left and right codes of each pair differ in their lowest bit.
    return static_cast<uint8_t>(virtualKey ^ 1);
}

void press(InputState& input, uint8_t virtualKey, platform::KeyToggle toggle) {
    uint8_t& state = input.keys[virtualKey];
    switch (toggle) {
        case platform::KeyToggle::Flip:
            if (!(state & kKeyPressedBit)) state ^= kKeyToggledBit;  // a repeat is no new press
            break;
        case platform::KeyToggle::Off: state &= static_cast<uint8_t>(~kKeyToggledBit); break;
        case platform::KeyToggle::On: state |= kKeyToggledBit; break;
    }
    // Set last, because Flip tests whether the key was up before this press.
    state |= kKeyPressedBit;
}

void release(InputState& input, uint8_t virtualKey) {
    input.keys[virtualKey] &= static_cast<uint8_t>(~kKeyPressedBit);
}

}  // namespace

void recordKeyDown(InputState& input, uint8_t virtualKey, platform::KeyToggle toggle) {
    press(input, virtualKey, toggle);
    // Flip finds the shared code already pressed when the second key of a pair goes down, so its
    // toggle changes once per hold.
    if (uint8_t both = pairKey(virtualKey)) press(input, both, platform::KeyToggle::Flip);
}

void recordKeyUp(InputState& input, uint8_t virtualKey) {
    release(input, virtualKey);
    uint8_t both = pairKey(virtualKey);
    // With both Shift keys down, releasing one leaves vk::Shift pressed and releasing the other
    // clears it.
    if (both && !held(input, otherOfPair(virtualKey))) release(input, both);
}

void releaseAllKeys(InputState& input) {
    // Only the pressed bit is cleared, so toggles such as Scroll Lock survive.
    for (uint8_t& state : input.keys) state &= static_cast<uint8_t>(~kKeyPressedBit);
}

void refreshButtons(InputState& input) {
    input.mouseLeft = held(input, vk::LButton) ? 1 : 0;
    input.mouseRight = held(input, vk::RButton) ? 1 : 0;
    input.mouseMiddle = held(input, vk::MButton) ? 1 : 0;
}

int32_t keyDown(const InputState& input, int32_t virtualKey) {
    // The mask wraps the number to one byte: 321 reads key 65.
    return held(input, static_cast<uint8_t>(virtualKey & 0xFF)) ? 1 : 0;
}

namespace {

constexpr int32_t kPadWheel = 9;
constexpr int32_t kKeyAxisStep = 128 * 32000;  // a held axis key on the pad's axis scale
constexpr int32_t kJoystickIds = 2;

// Detection: the first of joysticks 0 and 1 that answers is used; none turns the joystick off.
void detectJoystick(Engine& engine) {
    InputState& input = engine.shell.input;
    platform::Joysticks& joysticks = engine.platform.joysticks();
    // Stored first, so having no device and getting no answer both end with the joystick off.
    input.joyMode = kJoyOff;
    if (joysticks.deviceCount() < 1) return;
    for (int32_t id = 0; id < kJoystickIds; ++id) {
        platform::JoystickReading reading;
        if (joysticks.read(id, reading)) {
            input.joyId = id;
            input.joyMode = kJoyFound;
            return;
        }
    }
}

int32_t offsetFromCentre(uint32_t position) {
    // The unsigned difference wraps and the cast makes it signed, so position 0 gives minus
    // kCentre.
    return static_cast<int32_t>(position - platform::JoystickReading::kCentre);
}

int32_t keyAxis(const InputState& input, uint8_t positive, uint8_t negative) {
    // Opposite keys held together cancel to 0; one alone gives 4096000 or its negative.
    return (held(input, positive) ? kKeyAxisStep : 0) - (held(input, negative) ? kKeyAxisStep : 0);
}

// Pad buttons 2 to 8: the keys that press each, and the joystick button that does.
struct PadButton {
    uint8_t keys[3];  // 0: no key
    int32_t joystickButton;
};

constexpr PadButton kPadButtons[] = {
    {{vk::Return, vk::letter('Z'), 0}, 0},
    {{vk::Numpad0, vk::Escape, vk::letter('X')}, 1},
    {{vk::Space, vk::letter('C'), 0}, 2},
    {{vk::letter('A'), 0, 0}, 3},
    {{vk::Shift, vk::letter('S'), 0}, 4},
    {{vk::Home, vk::Control, vk::letter('D')}, 5},  // and Scroll Lock switched on
    {{vk::Pause, 0, 0}, 6},
};
constexpr int32_t kFirstPadButton = 2;
constexpr int32_t kScrollLockPadButton = 7;

}  // namespace

int32_t padKey(Engine& engine, int32_t n) {
    InputState& input = engine.shell.input;
    // The wheel total is exempt from the focus test and is returned even while the window is
    // inactive.
    if (n != kPadWheel && !input.windowActive) return 0;
    if (input.joyMode < 0) detectJoystick(engine);
    // A joystick that fails to answer reads as all 0: full left and up, no button.
    platform::JoystickReading joystick;
    bool withJoystick = input.joyMode == kJoyFound;
    if (withJoystick && !engine.platform.joysticks().read(input.joyId, joystick)) {
        // joyMode is left as it is, so the next call tries the device again.
        joystick.axes[0] = joystick.axes[1] = 0;
        joystick.buttons = 0;
    }
    switch (n) {
        case 0: return keyAxis(input, vk::Right, vk::Left) + (withJoystick ? offsetFromCentre(joystick.axes[0]) : 0);
        case 1: return keyAxis(input, vk::Down, vk::Up) + (withJoystick ? offsetFromCentre(joystick.axes[1]) : 0);
        case kPadWheel: return input.wheelTotal;
        default: break;
    }
    // Buttons 2 to 8 map to rows 0 to 6; other numbers that reach this line give -1.
    if (n < kFirstPadButton || n >= kFirstPadButton + static_cast<int32_t>(std::size(kPadButtons))) return -1;
    const PadButton& button = kPadButtons[n - kFirstPadButton];
    bool pressed = withJoystick && ((joystick.buttons >> button.joystickButton) & 1) != 0;
    for (uint8_t key : button.keys) pressed = pressed || (key != 0 && held(input, key));
    if (n == kScrollLockPadButton) pressed = pressed || (input.keys[vk::Scroll] & kKeyToggledBit) != 0;
    return pressed ? 1 : 0;
}

int32_t joyRead(Engine& engine, int32_t n) {
    constexpr int32_t kAxes = 6;
    constexpr int32_t kPov = 6;
    constexpr int32_t kFirstButton = 8;
    constexpr int32_t kButtons = 32;
    platform::JoystickReading reading;
    // Reads the device whatever joyMode and the window state are, unlike padKey.
    if (!engine.platform.joysticks().read(engine.shell.input.joyId, reading)) return -1;
    if (n >= 0 && n < kAxes) return offsetFromCentre(reading.axes[n]);
    if (n == kPov) return static_cast<int32_t>(reading.pov);
    if (n >= kFirstButton && n < kFirstButton + kButtons) {
        // Numbers 8 to 39 select joystick buttons 0 to 31, so 10 tests bit 2.
        return static_cast<int32_t>((reading.buttons >> (n - kFirstButton)) & 1);
    }
    return 0;
}

void setCursorShape(Engine& engine, int32_t shape) {
    // An invalid shape changes neither the stored number nor the visible cursor.
    if (shape < 0 || shape >= platform::kCursorShapes) return;
    engine.shell.input.cursorShape = shape;
    engine.platform.cursor().setShape(shape);
}

void releaseHeldKeys(Engine& engine) {
    const InputState& input = engine.shell.input;
    for (int32_t key = 0; key < kVirtualKeyCount; ++key) {
        auto virtualKey = static_cast<uint8_t>(key);
        if (!held(input, virtualKey)) continue;
        // The release is only posted as an event; the table is not changed here, so the key still
        // reads as held when this returns.
        engine.platform.events().post(platform::keyEvent(platform::EventKind::KeyUp, virtualKey));
    }
}

void checkStuckJoystick(Engine& engine) {
    constexpr int32_t kLastPadKeyChecked = 7;
    if (engine.shell.input.joyMode == kJoyOff) return;
    int32_t reading = 0;
    // Readings are combined with OR because a sum could cancel: 5 and -5 add to 0 but OR to a
    // nonzero value.
    for (int32_t n = kLastPadKeyChecked; n >= 0; --n) reading |= padKey(engine, n);
    if (reading == 0) return;
    platform::MessageBoxRequest request;
    request.text = msg(Msg::JoystickHeld);
    request.caption = msg(Msg::JoystickSettings);
    request.buttons = platform::BoxButtons::YesNo;
    if (engine.platform.dialogs().messageBox(request) == platform::BoxAnswer::Yes) engine.shell.input.joyMode = kJoyOff;
}

}  // namespace vela
