// The pictures of resources/, read from their text form:
//
//   size W H            the picture's size in pixels
//   hotspot X Y         a cursor's point (optional, 0 0 by default)
//   colour C RRGGBB     the character C stands for that colour; "colour C none" for clear
//   pixels              then H rows of W characters
//
// Lines starting with # are comments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela::platform {

struct ResourcePicture {
    int32_t width = 0, height = 0;
    int32_t hotspotX = 0, hotspotY = 0;
    std::vector<uint32_t> argb;  // width × height, top row first; alpha 0 or 0xFF
};

// The picture, or none with `error` saying what is wrong with the text.
std::optional<ResourcePicture> parseResourcePicture(std::string_view text, std::string& error);

// The built-in picture of that number; none when there is none or its text is wrong.
std::optional<ResourcePicture> resourcePicture(int32_t number);

}  // namespace vela::platform
