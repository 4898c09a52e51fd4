// A dialog template placed in pixels: every rectangle converted from dialog units with the
// dialog font's base units, the controls in the template's order.
#pragma once

#include "platform/dialog.h"
#include "platform/dialog_text.h"

namespace vela::platform {

Dialog layoutDialog(const DialogTemplate& dialogTemplate, const DialogUnits& units);

}  // namespace vela::platform
