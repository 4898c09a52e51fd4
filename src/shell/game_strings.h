// "gamestr.txt" in the game folder: four lines naming the registry key, the game, its save
// folder and its disc folder. Each line is read up to 256 bytes and cut at its first byte
// from 0x00 to 0x20, so a name never holds an ASCII space.
#pragma once

#include <optional>
#include <string>

namespace vela {

struct GameStrings {
    std::string registryName, gameName, saveFolderName, discFolderName;  // code page 932
};

// The lines of the file in `folder`; none without the file. A file of fewer lines leaves the
// names of the missing lines empty.
std::optional<GameStrings> readGameStrings(const std::string& folder);

}  // namespace vela
