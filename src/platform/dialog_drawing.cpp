/*
 * Lays out and paints dialogs with a single DialogText, made by text() on first use and then kept,
 * so that measuring and drawing share the same font.
 */
#include "platform/dialog_drawing.h"

#include "platform/dialog_layout.h"
#include "platform/dialog_painter.h"

namespace vela::platform {

DialogText& DialogDrawing::text() {
    if (!text_) text_ = std::make_unique<DialogText>(library_, findDialogFont(), 0, kDialogFontPixels);
    return *text_;
}

Dialog DialogDrawing::layout(const DialogTemplate& dialogTemplate) {
    return layoutDialog(dialogTemplate, dialogUnits(text()));
}

DialogImage DialogDrawing::paint(const Dialog& dialog) { return paintDialog(dialog, text(), library_); }

}  // namespace vela::platform
