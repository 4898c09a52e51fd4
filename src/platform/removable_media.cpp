/*
 * Picks the removable mount points out of a mounts table. SystemRemovableMedia::mountPoints reads
 * the whole table into memory and hands it to removableMountPoints, which walks it line by line,
 * splits each line into fields and tests the type and the mount point. Lines and fields are views
 * into that text, while the mount points returned are decoded copies that outlive it.
 */
#include "platform/removable_media.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace vela::platform {

namespace {

constexpr const char* kMountsTable = "/proc/mounts";
constexpr std::array<std::string_view, 2> kDiscFileSystems = {"iso9660", "udf"};
constexpr std::array<std::string_view, 3> kRemovableMountFolders = {"/media", "/run/media", "/mnt"};
constexpr size_t kOctalEscapeLength = 4;  // a backslash and three octal digits

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A field of the table with its octal escapes decoded.
std::string unescapeField(std::string_view field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // The length test comes first so that the three digits can be read. A backslash without
        // three octal digits after it is kept as it stands.
        if (field[i] == '\\' && i + kOctalEscapeLength <= field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            // For \040 this is 0, 4 << 3 and 0, which makes 32, a space.
            text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += kOctalEscapeLength - 1;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = line.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) break;
        size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(start, end - start));
        i = end;
    }
    return fields;
}

bool isBelowRemovableFolder(std::string_view mountPoint) {
    return std::any_of(kRemovableMountFolders.begin(), kRemovableMountFolders.end(), [&](std::string_view folder) {
        // The folder name must end there or be followed by a slash: /media and /media/disc match,
        // /mediafiles does not.
        return mountPoint.substr(0, folder.size()) == folder &&
               (mountPoint.size() == folder.size() || mountPoint[folder.size()] == '/');
    });
}

}  // namespace

std::vector<std::string> removableMountPoints(std::string_view mountsTable) {
    std::vector<std::string> mountPoints;
    while (!mountsTable.empty()) {
        size_t end = mountsTable.find('\n');
        std::string_view line = mountsTable.substr(0, end);
        // Only the view's start moves, so line stays valid. A last line without a line feed
        // empties the view and ends the loop.
        mountsTable.remove_prefix(end == std::string_view::npos ? mountsTable.size() : end + 1);
        std::vector<std::string_view> fields = fieldsOf(line);
        // Fields 1 and 2 are read below, so blank and short lines must be dropped here.
        if (fields.size() < 3) continue;
        std::string mountPoint = unescapeField(fields[1]);
        bool disc = std::find(kDiscFileSystems.begin(), kDiscFileSystems.end(), fields[2]) != kDiscFileSystems.end();
        if (!disc && !isBelowRemovableFolder(mountPoint)) continue;
        if (std::find(mountPoints.begin(), mountPoints.end(), mountPoint) == mountPoints.end()) {
            mountPoints.push_back(std::move(mountPoint));
        }
    }
    return mountPoints;
}

std::vector<std::string> SystemRemovableMedia::mountPoints() {
    std::ifstream file(kMountsTable);
    // Files under /proc report a size of 0, so the text is read to its end instead of being sized
    // first.
    std::string table{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return removableMountPoints(table);
}

}  // namespace vela::platform
