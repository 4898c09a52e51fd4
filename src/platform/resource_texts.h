// The program's own pictures (icons, cursors, the placeholder bitmap), kept as texts in
// resources/ and built into the program.
#pragma once

#include <cstdint>
#include <span>

namespace vela::platform {

struct ResourceText {
    int32_t number;
    const char* text;
};

std::span<const ResourceText> resourceTexts();

}  // namespace vela::platform
