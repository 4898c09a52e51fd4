/*
 * Finds ripped CD tracks by listing the "cd" folder, reading a track number from each file name
 * and putting the confined path in the slot for that number. A folder or file whose path is
 * refused adds nothing.
 */
#include "sound/ripped_tracks.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "resource/host_path_confinement.h"

namespace vela {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

int32_t rippedTrackNumber(std::string_view fileName) {
    if (!startsWithIgnoringCase(fileName, "track")) return 0;
    std::string_view rest = fileName.substr(5);
    size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    // Exactly two digits are required, which also makes the reads of rest[0] and rest[1] valid:
    // "Track07.OGG" gives 7, "track7.ogg" and "track007.ogg" give 0.
    if (digits != 2) return 0;
    std::string_view extension = rest.substr(2);
    bool known = false;
    for (std::string_view candidate : {".ogg", ".flac", ".wav"}) {
        // Equal sizes turn the prefix test into a whole match, so ".oggx" is refused.
        known = known || (extension.size() == candidate.size() && startsWithIgnoringCase(extension, candidate));
    }
    int32_t track = (rest[0] - '0') * 10 + (rest[1] - '0');
    return known && track >= 2 ? track : 0;
}

std::vector<std::string> rippedTracks(const Engine& engine, const std::string& hostFolder) {
    std::vector<std::string> tracks;
    std::optional<std::string> folder = confinedHostPath(engine, hostFolder, "cd", Reach::Resources);
    if (!folder) return tracks;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        std::string name = entry.path().filename().string();
        int32_t track = rippedTrackNumber(name);
        if (track == 0) continue;
        std::optional<std::string> path = confinedHostPath(engine, hostFolder, "cd\\" + name, Reach::Resources);
        if (!path || !std::filesystem::is_regular_file(*path, error)) continue;
        // Grows only as far as the highest track met: track 5 alone gives five entries, the first
        // four empty. Two digits keep it within 99.
        if (tracks.size() < static_cast<size_t>(track)) tracks.resize(static_cast<size_t>(track));
        std::string& slot = tracks[static_cast<size_t>(track - 1)];
        // Two files of one track: the first name in sorted order, so the choice does not depend
        // on the order the folder lists them in.
        if (slot.empty() || *path < slot) slot = *path;
    }
    return tracks;
}

}  // namespace vela
