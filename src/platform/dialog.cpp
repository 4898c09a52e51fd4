#include "platform/dialog.h"

namespace vela::platform {

Control* Dialog::find(int32_t id) {
    for (Control& control : controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

const Control* Dialog::find(int32_t id) const {
    for (const Control& control : controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

void checkRadioButton(Dialog& dialog, int32_t id) {
    // A group runs from a radio button that starts one to the next that does, or to the
    // first control that is not a radio button.
    size_t first = 0;
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        const Control& control = dialog.controls[i];
        if (control.kind != ControlKind::RadioButton || control.startsGroup) first = i;
        if (control.id != id || control.kind != ControlKind::RadioButton) continue;
        for (size_t j = first; j < dialog.controls.size(); ++j) {
            Control& member = dialog.controls[j];
            if (member.kind != ControlKind::RadioButton || (j > first && member.startsGroup)) break;
            member.checked = member.id == id;
        }
        return;
    }
}

}  // namespace vela::platform
