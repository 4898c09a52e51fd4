// Screenshots: what the display shows now, at the game screen's own size, as a PNG file.
#pragma once

#include <string>

#include "engine.h"

namespace vela {

// Writes the shown screen to `path`; false with `error` when nothing was shown yet or the
// file cannot be written.
bool writeScreenshot(platform::Display& display, const std::string& path, std::string& error);

// A new file name for the player's screenshot of the game in `gameFolder`: below the user's
// pictures folder, "vela/<the game folder's name>/YYYY-MM-DD_hh-mm-ss.png" (with "-2", "-3"...
// when that is taken). The folders are made.
std::string nextScreenshotPath(Engine& engine, const std::string& gameFolder);

}  // namespace vela
