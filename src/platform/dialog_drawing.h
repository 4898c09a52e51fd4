// What a back end lays its dialogs out and draws them with: the engine's glyph renderer and
// the dialog font, found at the first dialog (looking for it costs a font search).
#pragma once

#include <memory>

#include "platform/dialog.h"
#include "platform/dialog_image.h"
#include "platform/dialog_text.h"
#include "platform/font_library.h"

namespace vela::platform {

class DialogDrawing {
public:
    DialogText& text();
    FontLibrary& library() { return library_; }
    Dialog layout(const DialogTemplate& dialogTemplate);
    DialogImage paint(const Dialog& dialog);

private:
    FontLibrary library_;
    std::unique_ptr<DialogText> text_;
};

}  // namespace vela::platform
