// A dialog driven as a player drives one: the focus order, Return, Escape and the close box,
// radio groups, check boxes, a list box's keys, letters and scroll bar, and the mouse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog_layout.h"
#include "platform/dialog_session.h"
#include "platform/virtual_keys.h"

namespace vela::platform {
namespace {

using Kind = ControlKind;

// Widths count in quarters of the first number and heights in eighths of the second, so the
// rectangles of testTemplate can be read directly as the mouse positions of the cases.
constexpr DialogUnits kOnePixelUnits{4, 8};  // a dialog unit is a pixel either way

// Ends on its two buttons, records every command, and sets the dialog up as a procedure does.
class RecordingProcedure final : public DialogProcedure {
public:
    // The state set here is where each case starts: button 10 checked, button 12 out of reach, and
    // a list with nothing chosen.
    void initialise(Dialog& dialog) override {
        checkRadioButton(dialog, 10);
        dialog.find(12)->enabled = false;
        // The order carries the expected numbers: "apple" is entry 0 and "avocado" entry 3, so a
        // second "a" lands on 3. "Banana" has the one capital, for the test of case, and no entry
        // starts with "z".
        dialog.find(30)->items = {"apple", "Banana", "cherry", "avocado", "date", "elder", "fig", "grape", "kiwi", "lemon",
                                  "mango", "nut", "olive", "pear", "quince", "rye", "sage", "tea", "ugli", "vine"};
    }
    void command(Dialog& dialog, int32_t id, DialogNotice notice) override {
        // The command is recorded before the dialog may end, so the closing button is in the list
        // too. A changed selection gets " chosen" after its id, which tells it from a press.
        commands.push_back(std::to_string(id) + (notice == DialogNotice::SelectionChanged ? " chosen" : ""));
        if (id == kDialogOk || id == kDialogCancel) endDialog(dialog, id);
    }
    std::vector<std::string> commands;
};

// The order of the controls is the order Tab follows, with the three radio buttons as one stop: 1,
// 2, the checked one of 10 to 12, 20, 30. Moving a control changes the focus and click
// expectations of the cases.
DialogTemplate testTemplate() {
    DialogTemplate t{.caption = "test", .width = 100, .height = 80, .controls = {}};
    t.controls = {
        {.id = 1, .kind = Kind::DefaultButton, .text = "OK", .rect = {0, 0, 20, 10}},
        {.id = 2, .kind = Kind::PushButton, .text = "Cancel", .rect = {30, 0, 20, 10}},
        {.id = 10, .kind = Kind::RadioButton, .text = "a", .rect = {0, 20, 20, 10}, .visible = true, .startsGroup = true},
        {.id = 11, .kind = Kind::RadioButton, .text = "b", .rect = {0, 30, 20, 10}},
        {.id = 12, .kind = Kind::RadioButton, .text = "c", .rect = {0, 40, 20, 10}},
        {.id = 20, .kind = Kind::CheckBox, .text = "d", .rect = {30, 20, 20, 10}},
        {.id = 30, .kind = Kind::ListBox, .text = {}, .rect = {60, 0, 40, 76}},  // 9 entries shown of 20
    };
    return t;
}

// One input from its short form: a key name (S- for Shift), "char:X", "click:X,Y" (press
// and release), "down:X,Y", "up:X,Y", "move:X,Y", "wheel:X,Y,N" or "close".
std::vector<DialogInput> inputsOf(const std::string& word) {
    // Reads the comma-separated numbers after a prefix of `from` characters: "wheel:70,10,-1" with
    // 6 gives 70, 10 and -1. std::stoi throws on text that is not a number.
    auto numbers = [&word](size_t from) {
        std::vector<int32_t> values;
        std::stringstream list(word.substr(from));
        for (std::string number; std::getline(list, number, ',');) values.push_back(std::stoi(number));
        return values;
    };
    if (word == "close") return {{.kind = DialogInputKind::Close}};
    if (word.starts_with("char:")) return {{.kind = DialogInputKind::Character, .character = static_cast<uint8_t>(word[5])}};
    if (word.starts_with("click:")) {
        std::vector<int32_t> at = numbers(6);
        return {{.kind = DialogInputKind::ButtonDown, .x = at[0], .y = at[1]},
                {.kind = DialogInputKind::ButtonUp, .x = at[0], .y = at[1]}};
    }
    // The colon matters here: "down" and "up" without one are the arrow keys and fall through to
    // the key names below.
    if (word.starts_with("down:") || word.starts_with("up:")) {
        bool down = word[0] == 'd';
        std::vector<int32_t> at = numbers(down ? 5 : 3);
        return {{.kind = down ? DialogInputKind::ButtonDown : DialogInputKind::ButtonUp, .x = at[0], .y = at[1]}};
    }
    if (word.starts_with("move:")) {
        std::vector<int32_t> at = numbers(5);
        return {{.kind = DialogInputKind::Move, .x = at[0], .y = at[1]}};
    }
    if (word.starts_with("wheel:")) {
        std::vector<int32_t> at = numbers(6);
        return {{.kind = DialogInputKind::Wheel, .x = at[0], .y = at[1], .wheelNotches = at[2]}};
    }
    bool shift = word.starts_with("S-");
    std::string key = shift ? word.substr(2) : word;
    // Zero stands for a name that is not in this list. The check below reports it with the word,
    // so a misspelt key fails the test instead of passing as an input without effect.
    uint8_t code = key == "tab" ? vk::Tab : key == "ret" ? vk::Return : key == "esc" ? vk::Escape
                 : key == "space" ? vk::Space : key == "up" ? vk::Up : key == "down" ? vk::Down
                 : key == "end" ? vk::End : key == "home" ? vk::Home : 0;
    EXPECT_NE(code, 0) << word;
    return {{.kind = DialogInputKind::Key, .virtualKey = code, .shift = shift}};
}

// One row of the table: the inputs, then the whole state expected after them. A value that the
// inputs should leave alone is checked as well, so a side effect on another control shows up.
struct Case {
    const char* what;
    std::vector<std::string> inputs;
    int32_t result;      // -1: still up
    int32_t focus;       // the focused control's id
    int32_t radio;       // the checked radio button
    bool ticked;         // check box 20
    int32_t selected;    // of the list box
    int32_t topItem;
};

TEST(DialogSession, KeysAndTheMouseDriveTheControlsAsAPlayerExpects) {
    // The scroll numbers follow from 20 entries with 9 in view: the last page starts at 20 - 9 =
    // 11, a page is 9, and five notches of three would be 15 but stop at 11. For the radio
    // buttons, "down" twice goes from 10 to 11 and then, past the disabled 12, back to 10, while
    // "up" from 10 skips 12 and lands on 11.
    const Case cases[] = {
        {"Return presses the default button", {"ret"}, 1, 1, 10, false, -1, 0},
        {"Escape sends cancel", {"esc"}, 2, 1, 10, false, -1, 0},
        {"the close box sends cancel", {"close"}, 2, 1, 10, false, -1, 0},
        {"Return presses the focused push button", {"tab", "ret"}, 2, 2, 10, false, -1, 0},
        {"Tab reaches the checked radio button", {"tab", "tab"}, -1, 10, 10, false, -1, 0},
        {"an arrow checks the next radio button", {"tab", "tab", "down"}, -1, 11, 11, false, -1, 0},
        {"arrows pass a disabled one and wrap", {"tab", "tab", "down", "down"}, -1, 10, 10, false, -1, 0},
        {"up wraps backwards past the disabled one", {"tab", "tab", "up"}, -1, 11, 11, false, -1, 0},
        {"Shift+Tab wraps to the last control", {"S-tab"}, -1, 30, 10, false, -1, 0},
        {"space ticks the check box", {"tab", "tab", "tab", "space"}, -1, 20, 10, true, -1, 0},
        {"space twice clears it", {"tab", "tab", "tab", "space", "space"}, -1, 20, 10, false, -1, 0},
        {"Return from the list presses the default", {"S-tab", "down", "ret"}, 1, 30, 10, false, 0, 0},
        {"End scrolls the last entry into view", {"S-tab", "end"}, -1, 30, 10, false, 19, 11},
        {"a letter jumps to the next entry with it", {"S-tab", "char:a", "char:a"}, -1, 30, 10, false, 3, 0},
        {"letters match either case", {"S-tab", "char:b"}, -1, 30, 10, false, 1, 0},
        {"a letter no entry starts with does nothing", {"S-tab", "char:z"}, -1, 30, 10, false, -1, 0},
        {"a click presses a push button", {"click:35,5"}, 2, 2, 10, false, -1, 0},
        {"a press released elsewhere does not", {"down:5,5", "up:50,50"}, -1, 1, 10, false, -1, 0},
        {"a click checks a radio button", {"click:5,35"}, -1, 11, 11, false, -1, 0},
        {"a disabled control ignores clicks", {"click:5,45"}, -1, 1, 10, false, -1, 0},
        {"a click on a check box ticks it", {"click:35,25"}, -1, 20, 10, true, -1, 0},
        {"a click chooses an entry", {"click:70,19"}, -1, 30, 10, false, 2, 0},
        {"the down arrow scrolls a line", {"click:90,60"}, -1, 30, 10, false, -1, 1},
        {"the track below the thumb scrolls a page", {"click:90,50"}, -1, 30, 10, false, -1, 9},
        {"the wheel scrolls three entries a notch", {"wheel:70,10,-1"}, -1, 1, 10, false, -1, 3},
        {"the wheel stops at the last page", {"wheel:70,10,-5"}, -1, 1, 10, false, -1, 11},
        {"the thumb dragged to the end shows the last page", {"down:90,20", "move:90,70", "up:90,70"}, -1, 30, 10, false, -1, 11},
        {"the thumb dragged half way shows the middle", {"down:90,20", "move:90,31"}, -1, 30, 10, false, -1, 6},
        {"a move without the thumb held scrolls nothing", {"move:90,40"}, -1, 1, 10, false, -1, 0},
    };
    for (const Case& c : cases) {
        // A new procedure and session for each row, so no row depends on what an earlier one
        // pressed or scrolled.
        RecordingProcedure procedure;
        DialogSession session(layoutDialog(testTemplate(), kOnePixelUnits), procedure);
        session.start();
        for (const std::string& word : c.inputs) {
            for (const DialogInput& input : inputsOf(word)) session.input(input);
        }
        const Dialog& dialog = session.dialog();
        // The result is asked for only once the dialog has ended; until then -1 stands in for it,
        // which is no control's id.
        EXPECT_EQ(session.ended() ? session.result() : -1, c.result) << c.what;
        // The focus is an index into the controls, while the table gives ids. A negative index has
        // to stop the test here, before the cast below turns it into a huge one.
        ASSERT_GE(dialog.focus, 0) << c.what;
        EXPECT_EQ(dialog.controls[static_cast<size_t>(dialog.focus)].id, c.focus) << c.what;
        // All three buttons are compared, so the row also fails when a second one stays checked.
        for (int32_t radio : {10, 11, 12}) EXPECT_EQ(dialog.find(radio)->checked, radio == c.radio) << c.what << " " << radio;
        EXPECT_EQ(dialog.find(20)->checked, c.ticked) << c.what;
        EXPECT_EQ(dialog.find(30)->selected, c.selected) << c.what;
        EXPECT_EQ(dialog.find(30)->topItem, c.topItem) << c.what;
    }
}

TEST(DialogSession, TheOwnerIsToldOfEachPressAndChoiceAndNothingAfterTheEnd) {
    RecordingProcedure procedure;
    DialogSession session(layoutDialog(testTemplate(), kOnePixelUnits), procedure);
    session.start();
    // Shift+Tab wraps from OK to the list, and "down" chooses its first entry. The two clicks
    // check radio button 11 and tick box 20, which takes the focus, so Return goes to the default
    // button and ends the dialog.
    for (const char* word : {"S-tab", "down", "click:5,35", "click:35,25", "ret", "esc"}) {
        for (const DialogInput& input : inputsOf(word)) session.input(input);
    }
    // Moving the focus sends no command. The Escape after the end must add none either; if it were
    // still handled, a "2" would follow and the result would no longer be 1.
    EXPECT_EQ(procedure.commands, (std::vector<std::string>{"30 chosen", "11", "20", "1"}));
    EXPECT_EQ(session.result(), 1);
}

}  // namespace
}  // namespace vela::platform
