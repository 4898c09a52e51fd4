// The input devices as the window procedure feeds them: the key state table, the virtual
// pad over keyboard and joystick, joystick detection and reading, the typed-character queue
// and the start-up's key release and stuck-joystick check.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/virtual_keys.h"
#include "script_harness.h"
#include "shell/input_devices.h"
#include "shell/window.h"

namespace vela::testing {
namespace {

using platform::EventKind;
using platform::JoystickReading;

// Gives each test its own harness and feeds input the way the engine receives it: an event is
// queued on the headless platform and pumpMessages handles it at once, so the key table is up to
// date when hold or lift returns.
class Input : public ::testing::Test {
protected:
    void deliver(const platform::Event& event) {
        h.platform.headlessEvents().pending.push_back(event);
        pumpMessages(h.engine);
    }
    void hold(uint8_t key) { deliver(platform::keyEvent(EventKind::KeyDown, key)); }
    void lift(uint8_t key) { deliver(platform::keyEvent(EventKind::KeyUp, key)); }
    // An empty entry is a joystick that is reported but does not answer. Resetting joyMode makes
    // the next pad query search again; a fresh harness starts with kJoyOff, under which the new
    // sticks would be ignored.
    void plugJoysticks(std::vector<std::optional<JoystickReading>> sticks) {
        h.platform.headlessJoysticks().sticks = std::move(sticks);
        input().joyMode = kJoyUndetected;
    }
    InputState& input() { return h.engine.shell.input; }
    // The tests use n 0 and 1 for the horizontal and vertical axes, 2 to 8 for buttons and 9 for
    // the wheel; other numbers give -1 while the window is active.
    int32_t pad(int32_t n) { return padKey(h.engine, n); }

    ScriptHarness h;
};

// Axis values run from 0 to 65535 with 32768 as the centre, and bit 0 of buttons is button 1. The
// axes not set here keep their defaults, which joyRead reports as 0.
JoystickReading stick(uint32_t x, uint32_t y, uint32_t buttons = 0) {
    JoystickReading reading;
    reading.axes[0] = x;
    reading.axes[1] = y;
    reading.buttons = buttons;
    return reading;
}

struct PadCase {
    const char* name;
    std::vector<uint8_t> keys;
    std::optional<JoystickReading> joystick;  // none: no joystick
    int32_t n;
    int32_t expected;
};

class PadKeys : public Input, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadKeys, MergeKeyboardAndJoystick) {
    const PadCase& c = GetParam();
    // Without a joystick in the case, joyMode stays kJoyOff and the result comes from the keyboard
    // alone.
    if (c.joystick) plugJoysticks({c.joystick});
    for (uint8_t key : c.keys) hold(key);
    EXPECT_EQ(pad(c.n), c.expected);
}

constexpr uint8_t key(char letter) { return vk::letter(letter); }
// What a held direction key adds to an axis. It far exceeds the joystick's range of -32768 to
// 32767, so a key decides the direction even against a stick pushed fully the other way.
constexpr int32_t kFullAxis = 4'096'000;

// Keyboard and joystick are added on an axis: Left with the stick at 65535 gives -4096000 + (65535
// - 32768) = -4063233. Joystick button b answers as pad key b + 1, so bit 0 is read by key 2 and
// bit 6 by key 8, while bit 7 has no pad key.
INSTANTIATE_TEST_SUITE_P(
    Input, PadKeys,
    ::testing::Values(PadCase{"LeftAndRightTogetherCancel", {vk::Left, vk::Right}, {}, 0, 0},
                      PadCase{"Right", {vk::Right}, {}, 0, kFullAxis},
                      PadCase{"Left", {vk::Left}, {}, 0, -kFullAxis},
                      PadCase{"UpAndDownTogether", {vk::Up, vk::Down}, {}, 1, 0},
                      PadCase{"Up", {vk::Up}, {}, 1, -kFullAxis},
                      PadCase{"Enter", {vk::Return}, {}, 2, 1},
                      PadCase{"Z", {key('Z')}, {}, 2, 1},
                      PadCase{"NothingHeld", {}, {}, 2, 0},
                      PadCase{"Numpad0", {vk::Numpad0}, {}, 3, 1},
                      PadCase{"Escape", {vk::Escape}, {}, 3, 1},
                      PadCase{"X", {key('X')}, {}, 3, 1},
                      PadCase{"ZIsNotButton3", {key('Z')}, {}, 3, 0},
                      PadCase{"Space", {vk::Space}, {}, 4, 1},
                      PadCase{"C", {key('C')}, {}, 4, 1},
                      PadCase{"A", {key('A')}, {}, 5, 1},
                      PadCase{"RightShift", {vk::RShift}, {}, 6, 1},
                      PadCase{"S", {key('S')}, {}, 6, 1},
                      PadCase{"Home", {vk::Home}, {}, 7, 1},
                      PadCase{"LeftCtrl", {vk::LControl}, {}, 7, 1},
                      PadCase{"D", {key('D')}, {}, 7, 1},
                      PadCase{"Pause", {vk::Pause}, {}, 8, 1},
                      PadCase{"Ten", {}, {}, 10, -1},
                      PadCase{"Minus1", {}, {}, -1, -1},
                      PadCase{"JoystickCentred", {}, stick(32768, 32768), 0, 0},
                      PadCase{"JoystickRightWithLeftKey", {vk::Left}, stick(65535, 32768), 0, -kFullAxis + 32767},
                      PadCase{"JoystickDown", {}, stick(32768, 40000), 1, 40000 - 32768},
                      PadCase{"JoystickButton1", {}, stick(32768, 32768, 1u << 0), 2, 1},
                      PadCase{"JoystickButton7", {}, stick(32768, 32768, 1u << 6), 8, 1},
                      PadCase{"JoystickButton8IsNoPadKey", {}, stick(32768, 32768, 1u << 7), 8, 0}),
    CaseName());

TEST_F(Input, OnlyJoystickOneAnsweringIsFoundAndAFailedReadIsFullLeft) {
    plugJoysticks({std::nullopt, stick(32768, 32768)});
    // Detection happens inside this first query, so joyMode and joyId can only be checked after
    // it. Entry 0 does not answer, which leaves entry 1 as the joystick found.
    EXPECT_EQ(pad(0), 0);
    EXPECT_EQ(input().joyMode, kJoyFound);
    EXPECT_EQ(input().joyId, 1);
    h.platform.headlessJoysticks().sticks[1].reset();  // unplugged after detection
    EXPECT_EQ(pad(0), -32768) << "a failed read counts as all axes at 0";
    EXPECT_EQ(pad(1), -32768);
}

TEST_F(Input, WithoutAJoystickTheFirstPadQueryTurnsItOff) {
    plugJoysticks({});
    hold(vk::Right);
    EXPECT_EQ(pad(9), 0) << "the wheel query detects too";
    EXPECT_EQ(input().joyMode, kJoyOff);
    EXPECT_EQ(pad(0), kFullAxis);
    // Plugging sets joyMode back to undetected, so this is a second search. Right is still held
    // from before, and the pad must go on reading it whether or not a joystick is found.
    plugJoysticks({std::nullopt, std::nullopt});  // devices reported, none answers
    EXPECT_EQ(pad(0), kFullAxis);
    EXPECT_EQ(input().joyMode, kJoyOff);
}

TEST_F(Input, JoyReadQueriesAllValuesWhateverJoyModeSays) {
    EXPECT_EQ(joyRead(h.engine, 0), -1) << "no joystick answers";
    JoystickReading reading = stick(0, 65535, 0x80000001u);
    reading.axes[5] = 32770;
    reading.pov = 9000;
    // Assigned directly, not through plugJoysticks, so that joyMode stays kJoyOff and the reads
    // below show that joyRead does not depend on it.
    h.platform.headlessJoysticks().sticks = {reading};
    ASSERT_EQ(input().joyMode, kJoyOff);
    struct Case {
        int32_t n;
        int32_t expected;
    };
    // Axes are reported relative to the centre, so 32770 on axis 5 gives 2. From n 8 on, each
    // number reads one button bit: 0x80000001 sets bits 0 and 31, which appear at n 8 and n 39,
    // and n 40 is past the last bit.
    for (Case c : {Case{0, -32768}, Case{1, 32767}, Case{2, 0}, Case{5, 2}, Case{6, 9000}, Case{7, 0}, Case{8, 1},
                   Case{9, 0}, Case{39, 1}, Case{40, 0}, Case{-1, 0}}) {
        EXPECT_EQ(joyRead(h.engine, c.n), c.expected) << "n " << c.n;
    }
}

TEST_F(Input, InactiveWindowReadsOnlyTheWheelOnThePadButKeysStillRead) {
    deliver(platform::wheelEvent(-240));
    deliver(platform::plainEvent(EventKind::FocusLost));
    // These presses arrive after the focus is lost and still enter the key table. Only the pad
    // hides them, so it shows them as soon as the focus returns, without a new press.
    hold(vk::Return);
    hold(vk::Right);
    for (int32_t n = 0; n <= 8; ++n) EXPECT_EQ(pad(n), 0) << "pad key " << n;
    EXPECT_EQ(pad(10), 0) << "inactive: even an unknown pad key reads 0";
    EXPECT_EQ(pad(9), -240);
    EXPECT_EQ(keyDown(input(), vk::Return), 1);
    deliver(platform::plainEvent(EventKind::FocusGained));
    EXPECT_EQ(pad(2), 1);
    EXPECT_EQ(pad(0), kFullAxis);
}

TEST_F(Input, FocusLossReleasesHeldKeysAndButtonsButKeepsLockStates) {
    // One full press leaves Scroll Lock on with the key itself up, so the last check can tell the
    // lock state from a held key.
    hold(vk::Scroll);
    lift(vk::Scroll);
    hold(key('A'));
    hold(vk::LShift);
    deliver(platform::buttonEvent(EventKind::ButtonDown, platform::MouseButton::Left));
    deliver(platform::buttonEvent(EventKind::ButtonDown, platform::MouseButton::Right));
    ASSERT_EQ(input().mouseLeft, 1);
    deliver(platform::plainEvent(EventKind::FocusLost));
    EXPECT_EQ(input().mouseLeft, 0);
    EXPECT_EQ(input().mouseRight, 0);
    for (uint8_t k : {key('A'), vk::LShift, vk::Shift, vk::LButton, vk::RButton}) {
        EXPECT_EQ(keyDown(input(), k), 0) << "key " << int{k};
    }
    // The pad reads 0 while the window is inactive, so the focus has to come back before the lock
    // can be seen through pad key 7.
    deliver(platform::plainEvent(EventKind::FocusGained));
    EXPECT_EQ(pad(7), 1) << "Scroll Lock stays on";
}

TEST_F(Input, ShiftCtrlAndAltOfEitherSideHoldTheKeyForBoth) {
    // The common Shift entry follows both sides: letting go of the left key must not clear it
    // while the right one is down.
    hold(vk::LShift);
    hold(vk::RShift);
    lift(vk::LShift);
    EXPECT_EQ(keyDown(input(), vk::Shift), 1) << "the right Shift is still held";
    lift(vk::RShift);
    EXPECT_EQ(keyDown(input(), vk::Shift), 0);
    hold(vk::RMenu);
    EXPECT_EQ(keyDown(input(), vk::Menu), 1);
    EXPECT_EQ(keyDown(input(), vk::Menu + 0x100), 1) << "the key is taken modulo 256";
}

TEST_F(Input, ScrollLockTogglesPadSevenByPressesNotRepeats) {
    using platform::KeyToggle;
    struct Step {
        uint8_t key;
        EventKind kind;
        KeyToggle toggle;
        int32_t padSeven;
    };
    // Flip changes the lock only when the key was up before, so the repeat in the second step
    // leaves it on. The fourth step reads 0 with the key down, which shows that pad key 7 follows
    // the lock. In the sixth, Flip would have switched it on, but Off sets the state outright.
    const Step steps[] = {
        {vk::Scroll, EventKind::KeyDown, KeyToggle::Flip, 1},  // switched on (and held)
        {vk::Scroll, EventKind::KeyDown, KeyToggle::Flip, 1},  // a repeat while held
        {vk::Scroll, EventKind::KeyUp, KeyToggle::Flip, 1},    // still on
        {vk::Scroll, EventKind::KeyDown, KeyToggle::Flip, 0},  // off again, even while held
        {vk::Scroll, EventKind::KeyUp, KeyToggle::Flip, 0},
        {vk::Scroll, EventKind::KeyDown, KeyToggle::Off, 0},  // the system says it is off
        {vk::Scroll, EventKind::KeyUp, KeyToggle::Flip, 0},
        {vk::Scroll, EventKind::KeyDown, KeyToggle::On, 1},
    };
    int index = 0;
    for (const Step& step : steps) {
        deliver(platform::keyEvent(step.kind, step.key, step.toggle));
        EXPECT_EQ(pad(7), step.padSeven) << "step " << index++;
    }
}

TEST_F(Input, TheQueueKeepsTheFirst256TypedCharacters) {
    for (int i = 0; i < 300; ++i) {
        // i % 90 keeps the characters between '!' and 'z'. All 300 wait for a single pump, so the
        // last 44 find the queue full and are dropped; the 256th is '!' + 75, an 'l'.
        h.platform.headlessEvents().pending.push_back(
            platform::characterEvent(EventKind::Character, static_cast<uint16_t>('!' + i % 90)));
    }
    pumpMessages(h.engine);
    CharQueue& queue = input().chars;
    ASSERT_EQ(queue.count, kCharQueueCapacity);
    EXPECT_EQ(queue.entries[255], '!' + 255 % 90) << "the 256th stays";
    EXPECT_EQ(popChar(queue), '!');
    // The pop above freed one place and moved the rest forward, so the new character lands in the
    // last entry, 255.
    deliver(platform::characterEvent(EventKind::ImeCharacter, 0x82A0));  // a double-byte character: one entry
    EXPECT_EQ(queue.count, kCharQueueCapacity);
    EXPECT_EQ(queue.entries[255], 0x82A0);
    clearChars(queue);
    EXPECT_EQ(popChar(queue), 0) << "an empty queue gives 0";
    deliver(platform::characterEvent(EventKind::Character, 0x82));  // a lead byte typed plainly
    deliver(platform::characterEvent(EventKind::Character, 0xA0));
    EXPECT_EQ(popChar(queue), 0x82);
    EXPECT_EQ(popChar(queue), 0xA0);
}

TEST_F(Input, KeysHeldAtStartUpAreReleasedByTheNextPump) {
    hold(key('A'));
    hold(vk::LControl);
    // Only queues key-up events; the key table changes when they are pumped. The common Control
    // entry is checked as well, since holding the left key had set it.
    releaseHeldKeys(h.engine);
    EXPECT_EQ(keyDown(input(), key('A')), 1) << "the releases wait in the queue";
    pumpMessages(h.engine);
    for (uint8_t k : {key('A'), vk::LControl, vk::Control}) EXPECT_EQ(keyDown(input(), k), 0) << "key " << int{k};
}

struct StuckCase {
    const char* name;
    int32_t joyMode;
    std::vector<std::optional<JoystickReading>> sticks;
    std::vector<uint8_t> keys;
    bool asks;
    int32_t joyModeAfter;  // the headless box answers Yes
};

class StuckJoystick : public Input, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckJoystick, AsksWhenThePadIsNotAtRest) {
    const StuckCase& c = GetParam();
    // Set directly because plugJoysticks would force joyMode to undetected, and each case chooses
    // its own starting mode.
    h.platform.headlessJoysticks().sticks = c.sticks;
    input().joyMode = c.joyMode;
    for (uint8_t k : c.keys) hold(k);
    checkStuckJoystick(h.engine);
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    // Must stop the test on a mismatch, since boxes[0] is read below.
    ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u);
    if (c.asks) {
        EXPECT_EQ(boxes[0].caption, "ジョイスティック(パッド)設定");
        EXPECT_EQ(boxes[0].text,
                  "現在ジョイスティックが有効になっていますが\n入力しっぱなし状態になっています\n"
                  "ジョイスティック入力を無効にしますか？");
        // The button set is taken from the platform's own record because the harness's Box keeps
        // just text and caption.
        EXPECT_EQ(h.platform.headlessDialogs().shown[0].buttons, platform::BoxButtons::YesNo);
    }
    EXPECT_EQ(input().joyMode, c.joyModeAfter);
}

// There is no dead zone: 32767 is one step off the centre and already brings up the question. The
// check sees the merged pad, so a held X asks even with a centred stick. Button 6 counts, while
// button 8 and Pause, which is pad key 8, do not. Undetected joysticks are searched for during the
// check, so the mode can change without a box.
INSTANTIATE_TEST_SUITE_P(
    Input, StuckJoystick,
    ::testing::Values(StuckCase{"OffNeverAsks", kJoyOff, {stick(0, 0, 1)}, {vk::Return}, false, kJoyOff},
                      StuckCase{"NoJoystickAtRest", kJoyUndetected, {}, {}, false, kJoyOff},
                      StuckCase{"JoystickCentred", kJoyUndetected, {stick(32768, 32768)}, {}, false, kJoyFound},
                      StuckCase{"JoystickOffCentre", kJoyUndetected, {stick(32768, 32767)}, {}, true, kJoyOff},
                      StuckCase{"JoystickButton6Held", kJoyFound, {stick(32768, 32768, 1u << 5)}, {}, true, kJoyOff},
                      StuckCase{"JoystickButton8IsNotChecked", kJoyFound, {stick(32768, 32768, 1u << 7)}, {}, false,
                                kJoyFound},
                      StuckCase{"PadKeyHeld", kJoyUndetected, {stick(32768, 32768)}, {key('X')}, true, kJoyOff},
                      StuckCase{"PauseIsNotChecked", kJoyUndetected, {stick(32768, 32768)}, {vk::Pause}, false,
                                kJoyFound}),
    CaseName());

}  // namespace
}  // namespace vela::testing
