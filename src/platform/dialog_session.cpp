/*
 * Turns keys, characters and mouse events into changes of focus, marks, selections and scroll
 * positions in a dialog, and reports presses and choices to its procedure. start sets the first
 * focus and so belongs before input, which hands each event to a handler that ends in press,
 * chooseEntry, send or a new scroll position or focus. The handlers share dialog_, whose focus,
 * pressed and dragged are indices into its controls, negative for none. Buttons act when the mouse
 * is released over them, list boxes as soon as it goes down. Once the dialog has ended, input and
 * send do nothing.
 */
#include "platform/dialog_session.h"

#include <algorithm>
#include <cctype>

#include "platform/dialog_list_box.h"
#include "platform/dialog_text.h"
#include "platform/virtual_keys.h"

namespace vela::platform {

namespace {

constexpr int32_t kWheelLines = 3;  // entries a wheel notch scrolls

bool isPushButton(const Control& control) {
    return control.kind == ControlKind::PushButton || control.kind == ControlKind::DefaultButton;
}

// The right and bottom edges lie outside, so rectangles that touch share no pixel: x 10 with width
// 5 covers 10 to 14.
bool contains(const DialogRect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The first character of an entry, letters in upper case, for the jump by a typed letter.
uint16_t firstCharacter(std::string_view text) {
    // 0 matches no typed character, since input passes on only those above the space.
    if (text.empty()) return 0;
    size_t position = 0;
    uint16_t code = nextCharacter(text, position);
    return code < 0x80 ? static_cast<uint16_t>(std::toupper(code)) : code;
}

}  // namespace

void DialogSession::start() {
    procedure_.initialise(dialog_);
    if (dialog_.ended) return;
    for (size_t i = 0; i < dialog_.controls.size(); ++i) {
        if (takesFocus(i)) {
            dialog_.focus = static_cast<int32_t>(i);
            break;
        }
    }
}

// Push buttons, check boxes and list boxes take the focus; of a group of radio buttons only
// the checked one (or the first, when none is), as the original system's tab stops go.
bool DialogSession::takesFocus(size_t index) const {
    const Control& control = dialog_.controls[index];
    if (!control.visible || !control.enabled) return false;
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
        case ControlKind::CheckBox:
        case ControlKind::ListBox: return true;
        case ControlKind::RadioButton: {
            // Walks back to the start of the group: a member marked startsGroup, or the first of
            // an unbroken run of radio buttons.
            size_t first = index;
            while (first > 0 && !dialog_.controls[first].startsGroup &&
                   dialog_.controls[first - 1].kind == ControlKind::RadioButton) {
                --first;
            }
            bool anyChecked = false;
            int32_t firstUsable = -1;
            for (size_t j = first; j < dialog_.controls.size(); ++j) {
                const Control& member = dialog_.controls[j];
                if (member.kind != ControlKind::RadioButton || (j > first && member.startsGroup)) break;
                if (!member.visible || !member.enabled) continue;
                if (firstUsable < 0) firstUsable = static_cast<int32_t>(j);
                anyChecked = anyChecked || member.checked;
            }
            // Hidden and disabled members were passed over above, so when the checked button is
            // one of them the first usable member takes the focus instead.
            return anyChecked ? control.checked : firstUsable == static_cast<int32_t>(index);
        }
        default: return false;
    }
}

void DialogSession::moveFocus(int32_t direction) {
    auto count = static_cast<int32_t>(dialog_.controls.size());
    if (count == 0) return;
    // With no focus the search starts at the ends: forward from -1 reaches 0, and back from 0
    // wraps to the last control.
    int32_t at = dialog_.focus < 0 ? (direction > 0 ? -1 : 0) : dialog_.focus;
    for (int32_t step = 0; step < count; ++step) {
        // Adding count before the second % keeps the index from going negative: of 5 controls,
        // back from 0 gives (-1 + 5) % 5 = 4. If no control takes the focus, it stays where it
        // was.
        at = ((at + direction) % count + count) % count;
        if (takesFocus(static_cast<size_t>(at))) {
            dialog_.focus = at;
            return;
        }
    }
}

// The focus must be on a radio button, as input makes sure; -1 would turn into a huge index here.
void DialogSession::moveInGroup(int32_t direction) {
    auto at = static_cast<size_t>(dialog_.focus);
    size_t first = at, last = at;
    while (first > 0 && !dialog_.controls[first].startsGroup && dialog_.controls[first - 1].kind == ControlKind::RadioButton) {
        --first;
    }
    while (last + 1 < dialog_.controls.size() && dialog_.controls[last + 1].kind == ControlKind::RadioButton &&
           !dialog_.controls[last + 1].startsGroup) {
        ++last;
    }
    size_t size = last - first + 1;
    for (size_t step = 1; step < size; ++step) {
        // A step back is made by adding size - step, so the unsigned sum never drops below zero.
        // In a group at 2 to 4, forward from 4 gives 2 + (2 + 3 + 1) % 3 = 2, and back from 2
        // gives 2 + (0 + 3 + 2) % 3 = 4.
        size_t next = first + (at - first + size + static_cast<size_t>(direction > 0 ? step : size - step)) % size;
        const Control& candidate = dialog_.controls[next];
        if (!candidate.visible || !candidate.enabled) continue;
        dialog_.focus = static_cast<int32_t>(next);
        press(next);
        return;
    }
}

void DialogSession::send(int32_t id, DialogNotice notice) {
    if (!dialog_.ended) procedure_.command(dialog_, id, notice);
}

Control* DialogSession::focused() {
    return dialog_.focus >= 0 ? &dialog_.controls[static_cast<size_t>(dialog_.focus)] : nullptr;
}

// What a click or space does to a button: the check box toggles, the radio button is
// checked, and the owner is told.
void DialogSession::press(size_t index) {
    Control& control = dialog_.controls[index];
    if (!control.enabled) return;
    // The mark changes before the command goes out, so the procedure already sees the new state.
    if (control.kind == ControlKind::CheckBox) control.checked = !control.checked;
    if (control.kind == ControlKind::RadioButton) checkRadioButton(dialog_, control.id);
    if (isPushButton(control) || control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) {
        send(control.id, DialogNotice::Clicked);
    }
}

void DialogSession::chooseEntry(Control& list, int32_t entry) {
    if (list.items.empty()) return;
    // Callers may pass an entry out of range: of 5 entries, 7 becomes 4 and -3 becomes 0. The
    // notice goes out even when the selection stays the same.
    list.selected = std::clamp(entry, 0, static_cast<int32_t>(list.items.size()) - 1);
    showSelection(list, dialog_.itemHeight);
    send(list.id, DialogNotice::SelectionChanged);
}

void DialogSession::listKey(Control& list, uint8_t key) {
    int32_t rows = listBoxGeometry(list, dialog_.itemHeight).rows;
    int32_t at = list.selected;
    switch (key) {
        case vk::Up:
        case vk::Left: return chooseEntry(list, at < 0 ? 0 : at - 1);
        case vk::Down:
        case vk::Right: return chooseEntry(list, at + 1);
        // A page is one entry less than the visible rows: with 8 rows, Next goes from 10 to 17.
        case vk::Prior: return chooseEntry(list, (at < 0 ? 0 : at) - (rows - 1));
        case vk::Next: return chooseEntry(list, (at < 0 ? 0 : at) + (rows - 1));
        case vk::Home: return chooseEntry(list, 0);
        case vk::End: return chooseEntry(list, static_cast<int32_t>(list.items.size()) - 1);
        default: return;
    }
}

void DialogSession::jumpToCharacter(Control& list, uint16_t character) {
    uint16_t wanted = character < 0x80 ? static_cast<uint16_t>(std::toupper(character)) : character;
    auto count = static_cast<int32_t>(list.items.size());
    for (int32_t step = 1; step <= count; ++step) {
        // The search starts after the selected entry and tries that entry last: with 3 selected of
        // 5, the order is 4, 0, 1, 2, 3. An empty list never enters the loop, so count is not 0
        // here.
        int32_t entry = ((list.selected < 0 ? -1 : list.selected) + step) % count;
        if (firstCharacter(list.items[static_cast<size_t>(entry)]) == wanted) return chooseEntry(list, entry);
    }
}

int32_t DialogSession::controlAt(int32_t x, int32_t y) const {
    // Goes from the last control to the first, so where two overlap the later one gets the click.
    for (size_t i = dialog_.controls.size(); i-- > 0;) {
        const Control& control = dialog_.controls[i];
        bool clickable = isPushButton(control) || control.kind == ControlKind::CheckBox ||
                         control.kind == ControlKind::RadioButton || control.kind == ControlKind::ListBox;
        if (clickable && control.visible && control.enabled && contains(control.rect, x, y)) return static_cast<int32_t>(i);
    }
    return -1;
}

void DialogSession::buttonDown(int32_t x, int32_t y) {
    int32_t index = controlAt(x, y);
    if (index < 0) return;
    Control& control = dialog_.controls[static_cast<size_t>(index)];
    dialog_.focus = index;
    // A button is only marked here; buttonUp presses it if the pointer is still over it.
    if (control.kind != ControlKind::ListBox) {
        dialog_.pressed = index;
        return;
    }
    ListBoxGeometry geometry = listBoxGeometry(control, dialog_.itemHeight);
    int32_t rows = geometry.rows;
    if (contains(geometry.entries, x, y)) {
        // With the entries starting at y 20 and 12 pixels each, a click at 45 falls in row 25 / 12
        // = 2, which is entry 5 when topItem is 3. The max prevents a division by zero.
        int32_t entry = control.topItem + (y - geometry.entries.y) / std::max(1, dialog_.itemHeight);
        if (entry < static_cast<int32_t>(control.items.size())) chooseEntry(control, entry);
    } else if (geometry.scrollBar) {
        int32_t top = control.topItem;
        // The arrows are tested first because the tests for the track and thumb look at y alone.
        if (contains(geometry.upArrow, x, y)) top -= 1;
        else if (contains(geometry.downArrow, x, y)) top += 1;
        else if (y < geometry.thumb.y) top -= rows;
        else if (y >= geometry.thumb.y + geometry.thumb.height) top += rows;
        else {
            dialog_.dragged = index;
            dialog_.dragOffset = y - geometry.thumb.y;
        }
        control.topItem = clampedTopItem(control, dialog_.itemHeight, top);
    }
}

// The thumb follows the pointer; the list shows the entries at the thumb's place.
void DialogSession::drag(int32_t y) {
    if (dialog_.dragged < 0) return;
    Control& list = dialog_.controls[static_cast<size_t>(dialog_.dragged)];
    ListBoxGeometry geometry = listBoxGeometry(list, dialog_.itemHeight);
    int64_t travel = geometry.track.height - geometry.thumb.height;
    int64_t range = static_cast<int64_t>(list.items.size()) - geometry.rows;
    // With no room for the thumb or no entries beyond the visible rows there is nothing to scroll,
    // and the division below needs travel above 0.
    if (travel <= 0 || range <= 0) return;
    int64_t along = std::clamp<int64_t>(y - dialog_.dragOffset - geometry.track.y, 0, travel);
    // Adding travel / 2 rounds to the nearest entry: travel 90, range 10 and along 40 give (400 +
    // 45) / 90 = 4.
    list.topItem = clampedTopItem(list, dialog_.itemHeight, static_cast<int32_t>((along * range + travel / 2) / travel));
}

void DialogSession::buttonUp(int32_t x, int32_t y) {
    int32_t index = dialog_.pressed;
    // Both marks are cleared before press, so the procedure gets the dialog with nothing held
    // down.
    dialog_.pressed = -1;
    dialog_.dragged = -1;
    if (index >= 0 && contains(dialog_.controls[static_cast<size_t>(index)].rect, x, y)) press(static_cast<size_t>(index));
}

void DialogSession::wheel(int32_t x, int32_t y, int32_t notches) {
    int32_t index = controlAt(x, y);
    // Away from any clickable control the wheel goes to the focused one; over a button it does
    // nothing.
    Control* list = index >= 0 ? &dialog_.controls[static_cast<size_t>(index)] : focused();
    if (!list || list->kind != ControlKind::ListBox) return;
    // Positive notches scroll towards the top: 2 notches take topItem from 10 to 4. The selection
    // does not move.
    list->topItem = clampedTopItem(*list, dialog_.itemHeight, list->topItem - notches * kWheelLines);
}

void DialogSession::input(const DialogInput& input) {
    if (dialog_.ended) return;
    Control* focus = focused();
    switch (input.kind) {
        case DialogInputKind::Close: return send(kDialogCancel, DialogNotice::Clicked);
        case DialogInputKind::ButtonDown: return buttonDown(input.x, input.y);
        case DialogInputKind::ButtonUp: return buttonUp(input.x, input.y);
        case DialogInputKind::Move: return drag(input.y);
        case DialogInputKind::Wheel: return wheel(input.x, input.y, input.wheelNotches);
        case DialogInputKind::Character:
            if (focus && focus->kind == ControlKind::ListBox && input.character > ' ') jumpToCharacter(*focus, input.character);
            return;
        case DialogInputKind::Key: break;
    }
    switch (input.virtualKey) {
        case vk::Tab: return moveFocus(input.shift ? -1 : 1);
        case vk::Escape: return send(kDialogCancel, DialogNotice::Clicked);
        case vk::Return: {
            if (focus && isPushButton(*focus)) return send(focus->id, DialogNotice::Clicked);
            for (const Control& control : dialog_.controls) {
                if (control.kind == ControlKind::DefaultButton) {
                    // A disabled default button still uses up Return; kDialogOk is sent only when
                    // the dialog has no default button.
                    if (control.enabled) send(control.id, DialogNotice::Clicked);
                    return;
                }
            }
            return send(kDialogOk, DialogNotice::Clicked);
        }
        case vk::Space:
            if (focus && focus->kind != ControlKind::ListBox) press(static_cast<size_t>(dialog_.focus));
            return;
        case vk::Up:
        case vk::Left:
        case vk::Down:
        case vk::Right:
        case vk::Prior:
        case vk::Next:
        case vk::Home:
        case vk::End: {
            if (focus && focus->kind == ControlKind::ListBox) return listKey(*focus, input.virtualKey);
            bool back = input.virtualKey == vk::Up || input.virtualKey == vk::Left;
            bool arrow = back || input.virtualKey == vk::Down || input.virtualKey == vk::Right;
            if (!arrow) return;
            if (focus && focus->kind == ControlKind::RadioButton) return moveInGroup(back ? -1 : 1);
            return moveFocus(back ? -1 : 1);
        }
        default: return;
    }
}

}  // namespace vela::platform
