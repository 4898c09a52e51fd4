// The check made before start-up that a folder is a game at all: that its first script can
// be found, loose or in the "obj" archive, in the game folder or on the game's disc. A folder
// that fails it is refused with a message in the player's language instead of the start-up
// box of a game whose installation went wrong.
#pragma once

#include <string>

#include "engine.h"

namespace vela {

// The resource path of the first script.
inline constexpr const char* kFirstScriptPath = "obj\\corvaHDtrial.o";

enum class FirstScriptPlace { GameFolder, Disc, Missing };

// Where the first script of the game in engine.shell.exeFolder is, with the names its
// gamestr.txt sets (taken into engine.shell as start-up takes them). The disc is looked for
// only when the game folder lacks it, and its folder is forgotten again: the game finds its
// disc itself, as it always did.
FirstScriptPlace findFirstScript(Engine& engine);

// The one-line message (UTF-8) for a folder without a first script: in Japanese when the
// player's language (LC_ALL, LC_MESSAGES, LANG) is Japanese, else in English.
std::string notAGameMessage(const Engine& engine, const std::string& folder);

}  // namespace vela
