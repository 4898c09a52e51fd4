// The game screen written as a PNG file (`--screenshot`, `--screenshot-at`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vela {

// Writes the picture (0x00RRGGBB, top row first) as a PNG; false with a message on standard
// error when there is no picture or the file cannot be written.
bool writeScreenshot(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, const std::string& path);

}  // namespace vela
