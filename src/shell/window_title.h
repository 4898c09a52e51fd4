// The caption of the game window in its normal states.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine.h"

namespace vela {

inline constexpr size_t kWindowTitleMaxBytes = 256;

// Sets `windowTitle` (cut to at most kWindowTitleMaxBytes) and the window's caption.
void setWindowTitle(Engine& engine, std::string_view text);

}  // namespace vela
