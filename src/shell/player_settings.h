// What the player chose for one game, which the game itself never sees nor writes: a text
// file of NAME=VALUE lines below this program's own configuration folder, one file per game
// folder. It is kept apart from the save folder on purpose: a game may write its save folder,
// and must not be able to grant itself what only the player may allow.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace vela {

struct PlayerSettings {
    std::string filePath;  // host path of the file; empty: nothing is read or kept
    std::vector<std::pair<std::string, std::string>> entries;  // in the file's order
};

// The file of the game in `gameFolder`: "vela/games/<folder's name>-<hash>.conf" below
// `configFolder`, the hash taken of the folder's absolute path, so that two games of the same
// name never share a file and no game can name another's.
std::string playerSettingsPath(const std::string& configFolder, const std::string& gameFolder);

// Reads the file; a missing or unreadable file gives no entries, and lines that are not
// NAME=VALUE are passed over.
PlayerSettings loadPlayerSettings(const std::string& filePath);

// The value of `name`, or `fallback` when the player never set it.
std::string playerSetting(const PlayerSettings& settings, std::string_view name, std::string_view fallback = {});

// Sets `name` (replacing its value, or adding it at the end). Names and values are one line each:
// line breaks in them are not kept.
void setPlayerSetting(PlayerSettings& settings, std::string_view name, std::string_view value);

// Writes the file through the atomic replacement, making its folders first; false when that fails.
bool savePlayerSettings(platform::Files& files, const PlayerSettings& settings);

}  // namespace vela
