/*
 * Keeps the player's settings for one game folder as name=value lines in a file of its own. The
 * path is derived from the game folder, loading fills a list of entries, and saving writes that
 * list back whole. Loading goes through the same setter as later changes, so names stay unique and
 * line breaks stay out of both. Comments and unrecognised lines are not kept as entries, so the
 * next save drops them.
 */
#include "shell/player_settings.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "resource/save_folder.h"

namespace vela {

namespace {

// Longer files are not settings this program wrote: they are read no further.
constexpr std::streamsize kMaxSettingsFileBytes = 64 * 1024;

// FNV-1a: the byte is mixed in before the multiplication, and the cast keeps bytes above 0x7f from
// being sign-extended. The result is part of the file name, so a change here would leave existing
// settings unfound.
uint64_t fnv1a64(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The folder's own name with every byte that is not a plain letter, digit, '-' or '_' made
// '_', so that the file name is always one harmless component.
std::string plainName(const std::string& folderName) {
    std::string name;
    for (char c : folderName) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name.empty() ? "game" : name;
}

// A line break inside a value would start another entry on the next load; "a\nb=1" is stored as
// "ab=1".
std::string oneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        if (c != '\n' && c != '\r') line += c;
    }
    return line;
}

}  // namespace

std::string playerSettingsPath(const std::string& configFolder, const std::string& gameFolder) {
    std::error_code error;
    // Resolving links and dot components lets different spellings of one folder lead to the same
    // file. The hash of the full path then separates folders that share a last name.
    std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(gameFolder, error), error);
    if (error) absolute = gameFolder;
    std::string absoluteText = absolute.string();
    // Sixteen hex digits, padded with zeros, and the terminating zero.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(absoluteText)));
    return configFolder + "/vela/games/" + plainName(absolute.filename().string()) + "-" + hash + ".conf";
}

PlayerSettings loadPlayerSettings(const std::string& filePath) {
    PlayerSettings settings;
    settings.filePath = filePath;
    std::ifstream file(filePath, std::ios::binary);
    if (!file) return settings;
    std::string text(static_cast<size_t>(kMaxSettingsFileBytes), '\0');
    file.read(text.data(), kMaxSettingsFileBytes);
    // Cuts the buffer to the bytes really read; otherwise the zero filler would be parsed as text.
    text.resize(static_cast<size_t>(file.gcount()));
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c". A line
        // with nothing before the '=' is skipped.
        if (line.empty() || line[0] == '#' || equals == std::string::npos || equals == 0) continue;
        setPlayerSetting(settings, std::string_view(line).substr(0, equals), std::string_view(line).substr(equals + 1));
    }
    return settings;
}

// The fallback stands in only for a missing name; an entry with an empty value returns that empty
// value.
std::string playerSetting(const PlayerSettings& settings, std::string_view name, std::string_view fallback) {
    for (const auto& [entryName, value] : settings.entries) {
        if (entryName == name) return value;
    }
    return std::string(fallback);
}

// An existing entry is overwritten in place, so a name repeated in the file ends with its last
// value at its first position.
void setPlayerSetting(PlayerSettings& settings, std::string_view name, std::string_view value) {
    std::string plainNameOfSetting = oneLine(name);
    for (auto& [entryName, entryValue] : settings.entries) {
        if (entryName == plainNameOfSetting) {
            entryValue = oneLine(value);
            return;
        }
    }
    settings.entries.emplace_back(plainNameOfSetting, oneLine(value));
}

bool savePlayerSettings(platform::Files& files, const PlayerSettings& settings) {
    // Settings that were never given a path cannot be saved; this check comes before any folder is
    // made.
    if (settings.filePath.empty() || !makeFolders(settings.filePath)) return false;
    std::string text = "# vela's settings for one game folder, chosen by the player\n";
    for (const auto& [name, value] : settings.entries) text += name + "=" + value + "\n";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return files.replaceFile(settings.filePath, {bytes, text.size()}) == platform::WriteOutcome::Ok;
}

}  // namespace vela
