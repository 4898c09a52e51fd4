// The desktop's clipboard through SDL (its video part must be started, as the window starts it).
#pragma once

#include <memory>

#include "platform/text_outputs.h"

namespace vela::platform {

std::unique_ptr<Clipboard> openSdlClipboard();

}  // namespace vela::platform
