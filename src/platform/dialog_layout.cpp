/*
 * Turns a template into a Dialog, converting positions and sizes alike from dialog units to
 * pixels. What the template does not carry keeps its default: controls start enabled and
 * unchecked, lists are empty and no control has the focus.
 */
#include "platform/dialog_layout.h"

namespace vela::platform {

Dialog layoutDialog(const DialogTemplate& dialogTemplate, const DialogUnits& units) {
    Dialog dialog;
    dialog.caption = dialogTemplate.caption;
    dialog.width = units.x(dialogTemplate.width);
    dialog.height = units.y(dialogTemplate.height);
    // A list entry is as high as the font's vertical base unit.
    dialog.itemHeight = units.baseY;
    for (const ControlTemplate& source : dialogTemplate.controls) {
        Control control;
        control.id = source.id;
        control.kind = source.kind;
        control.text = source.text;
        control.rect = DialogRect{units.x(source.rect.x), units.y(source.rect.y), units.x(source.rect.width),
                                  units.y(source.rect.height)};
        control.visible = source.visible;
        control.startsGroup = source.startsGroup;
        control.picture = source.picture;
        dialog.controls.push_back(std::move(control));
    }
    return dialog;
}

}  // namespace vela::platform
