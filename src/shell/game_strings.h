// "gamestr.txt" in the game folder: four lines naming the game's registry key, the game
// itself (its configuration file and captions), its save folder and its folder on the disc.
#pragma once

#include <string>
#include <string_view>

#include "engine.h"

namespace vela {

// A line as a game string: everything before its first byte 0x00-0x20 (bytes from 0x80 up
// never end it, so a game string holds no ASCII space).
std::string gameStringOf(std::string_view line);

// Whether a game string can be one folder or file name: not empty, not "." or "..", and
// without "\", "/" or ":" (a double-byte character's second byte is none of these).
bool isPlainName(std::string_view nameCp932);

// Reads the file into registryName, gameName, saveFolderName and discFolderName. Without the
// file the defaults stay; so does each name whose line is missing, empty or not a plain name
// (which the log tells).
void readGameStrings(Engine& engine);

}  // namespace vela
