// A dialog drawn as the original system's standard scheme drew its controls: grey faces,
// bevelled buttons, sunken wells, the focus marked by a dotted frame. The text is the
// dialog font's, or a control's own font; nothing but the picture depends on the host.
#pragma once

#include "platform/dialog.h"
#include "platform/dialog_image.h"
#include "platform/dialog_text.h"
#include "platform/font_library.h"

namespace vela::platform {

DialogImage paintDialog(const Dialog& dialog, DialogText& text, FontLibrary& library);

}  // namespace vela::platform
