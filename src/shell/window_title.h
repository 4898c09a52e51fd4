// The caption of the game window in its normal states.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine.h"

namespace vela {

inline constexpr size_t kWindowTitleSize = 256;  // bytes, the terminating zero included

// Sets `windowTitle` (cut to what the title buffer holds) and the window's caption.
void setWindowTitle(Engine& engine, std::string_view text);

}  // namespace vela
