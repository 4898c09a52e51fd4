// A modal dialog as the platform shows it: the template a caller describes it with (in dialog
// units), the controls once placed (in pixels) with their state, and the procedure that is
// told of what the player does. Both back ends run a dialog the same way (dialog_session.h)
// and draw it the same way (dialog_painter.h); only the window around it differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/font_list.h"

namespace vela::platform {

// The command ids a dialog's keys and close box send, as the original system numbered them.
constexpr int32_t kDialogOk = 1;      // Return where no other push button has the focus
constexpr int32_t kDialogCancel = 2;  // Escape and the close box
constexpr int32_t kDialogYes = 6;
constexpr int32_t kDialogNo = 7;

enum class ControlKind : uint8_t {
    PushButton,
    DefaultButton,  // the push button Return presses (drawn with a heavier frame)
    RadioButton,    // checked by a click, space or the arrows; one of its group at a time
    CheckBox,       // ticked and cleared by a click or space
    GroupBox,       // a frame with its text in the top edge
    Text,           // left-aligned text, wrapped at the control's width
    CentredText,    // text centred on each line
    Picture,        // a resource picture stretched over the control
    ListBox,        // a list of texts with a vertical scroll bar
    Icon,           // a message box's icon (`icon`)
};

enum class DialogIcon : uint8_t { None, Exclamation, Question, Stop };

// A rectangle in dialog units or pixels, as its user says.
struct DialogRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct ControlTemplate {
    int32_t id = 0;
    ControlKind kind = ControlKind::Text;
    std::string text;          // code page 932
    DialogRect rect;           // dialog units
    bool visible = true;       // a hidden control is still set and read; it is only not shown
    bool startsGroup = false;  // a radio button that starts a new group
    int32_t picture = 0;       // Picture: the resource number of its bitmap
};

struct DialogTemplate {
    std::string caption;  // code page 932
    int32_t width = 0, height = 0;  // dialog units
    std::vector<ControlTemplate> controls;
};

// A font a control shows its text with in place of the dialog's (a preview): an installed
// font at a size, as the text font is made (single-byte width and cell height, pixels).
struct ControlFont {
    InstalledFont font;
    int32_t width = 0, height = 0;
};

struct Control {
    int32_t id = 0;
    ControlKind kind = ControlKind::Text;
    std::string text;  // code page 932
    DialogRect rect;   // pixels of the dialog's client area
    bool visible = true;
    bool enabled = true;
    bool checked = false;  // radio buttons and check boxes
    bool startsGroup = false;
    int32_t picture = 0;
    DialogIcon icon = DialogIcon::None;
    std::optional<ControlFont> font;
    // List box: the entries (code page 932), the selected one (-1 none) and the first shown.
    std::vector<std::string> items;
    int32_t selected = -1;
    int32_t topItem = 0;
};

struct Dialog {
    std::string caption;  // code page 932
    int32_t width = 0, height = 0;  // the client area in pixels
    std::vector<Control> controls;
    int32_t itemHeight = 0;  // pixels of a list box entry (the dialog font's line)
    int32_t focus = -1;      // the control with the keyboard focus, an index of `controls`
    int32_t pressed = -1;    // a push button held down by the mouse, an index of `controls`
    int32_t dragged = -1;    // a list box whose scroll-bar thumb the mouse holds, an index of `controls`
    int32_t dragOffset = 0;  // where in the thumb the mouse holds it, pixels from its top
    bool ended = false;
    int32_t result = 0;

    Control* find(int32_t id);
    const Control* find(int32_t id) const;
};

// Ends the dialog with `result` once the procedure's call returns.
inline void endDialog(Dialog& dialog, int32_t result) {
    dialog.ended = true;
    dialog.result = result;
}

// Checks `id` among its group of radio buttons and clears the others of the group.
void checkRadioButton(Dialog& dialog, int32_t id);

enum class DialogNotice : uint8_t {
    Clicked,           // a push button, radio button or check box was pressed
    SelectionChanged,  // a list box's entry was chosen (by a click, an arrow or a typed letter)
};

// What the owner of a dialog does with it: its set-up before it is shown, and the commands
// of its controls (Return, Escape and the close box arrive as kDialogOk or the default
// button's id, and kDialogCancel). A dialog ends when a call ends it.
class DialogProcedure {
public:
    virtual ~DialogProcedure() = default;
    virtual void initialise(Dialog& dialog) = 0;
    virtual void command(Dialog& dialog, int32_t id, DialogNotice notice) = 0;
};

// What the player does to a dialog, in the dialog's own pixels (before any magnification).
enum class DialogInputKind : uint8_t {
    Key,        // virtualKey pressed (virtual_keys.h), with shift held or not
    Character,  // character typed: a code page 932 byte, or lead << 8 | trail
    ButtonDown, // the left mouse button at x, y
    ButtonUp,
    Move,       // the pointer moved to x, y
    Wheel,      // wheelNotches at x, y, positive away from the player
    Close,      // the window's close box
};

struct DialogInput {
    DialogInputKind kind = DialogInputKind::Key;
    uint8_t virtualKey = 0;
    bool shift = false;
    uint16_t character = 0;
    int32_t x = 0, y = 0;
    int32_t wheelNotches = 0;
};

}  // namespace vela::platform
