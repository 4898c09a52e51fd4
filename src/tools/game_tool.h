// vela-tool game: `game check DIR` tells a player what vela will make of a game folder: the
// first script and archives found, gamestr.txt and the names it sets, where saves, the
// player's settings and the error log go, the font that draws text, the disc, MIDI, CD and
// movie files and whether this build plays them, and anything damaged, checked with the
// engine's own readers. Exit status 0 when the game can run.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vela::tools {

inline constexpr std::string_view kGameToolUsage =
    "game check DIR                            what a player needs to know about a game folder\n";

// The report on the game in `folder` on `platform` (its removable media hold the disc).
int checkGameFolder(const std::string& folder, platform::Platform& platform, std::ostream& out, std::ostream& err);

int runGameTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vela::tools
