#include "shell/disc_detection.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/disc_data_track.h"
#include "resource/host_path.h"

namespace vela {

namespace {

bool isReadableFile(const std::string& hostPath) {
    // With an error code, a failed query counts as unreadable instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error) && std::ifstream(hostPath, std::ios::binary).is_open();
}

// The disc folder's name comes with the game: a folder that leads off the medium (through
// ".." or a link on the disc) is not the game's disc folder.
bool staysOnMedium(const std::string& mountPoint, const std::string& hostPath) {
    std::optional<std::string> medium = canonicalHostPath(mountPoint);
    std::optional<std::string> place = canonicalHostPath(hostPath);
    return medium && place && isWithinFolder(*place, *medium);
}

// The disc folder of a disc root (a mounted medium, or a folder standing for the disc) that
// holds the probe file; empty when it does not.
std::string discFolderIn(const Engine& engine, const std::string& root) {
    std::string folder = resolveHostPath(root, engine.shell.discFolderName);
    bool isDisc = staysOnMedium(root, folder) && isReadableFile(resolveHostPath(folder, engine.shell.discProbeName));
    return isDisc ? folder : std::string();
}

// Where the disc folder of an image is copied: below the user's data folder, one folder per
// image (by its path, size and time, and the names looked for), reused while it stays the same.
std::filesystem::path imageCopyFolder(Engine& engine, const std::string& image) {
    std::error_code error;
    auto size = std::filesystem::file_size(image, error);
    auto time = std::filesystem::last_write_time(image, error).time_since_epoch().count();
    const ShellState& shell = engine.shell;
    size_t key = std::hash<std::string>{}(image + '\n' + std::to_string(size) + '\n' + std::to_string(time) + '\n' +
                                          shell.discFolderName + '\n' + shell.discProbeName);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", key);
    return std::filesystem::path(engine.platform.files().userDataFolder()) / "vela-discs" / name;
}

// The disc folder of the data track of a disc image, copied out the first time.
std::string discFolderInImage(Engine& engine, const std::string& image) {
    std::filesystem::path copy = imageCopyFolder(engine, image);
    std::error_code error;
    std::filesystem::path done = copy / ".complete";
    if (!std::filesystem::exists(done, error)) {
        std::filesystem::remove_all(copy, error);
        std::fprintf(stderr, "vela: copying the disc folder of %s to %s\n", image.c_str(), copy.string().c_str());
        std::string why;
        if (!platform::copyDiscFolder(image, engine.shell.discFolderName, engine.shell.discProbeName, copy.string(), why)) {
            if (!why.empty()) std::fprintf(stderr, "vela: %s\n", why.c_str());
            std::filesystem::remove_all(copy, error);
            return {};
        }
        std::ofstream(done, std::ios::binary).put('\n');
    }
    return discFolderIn(engine, copy.string());
}

}  // namespace

bool findDisc(Engine& engine) {
    engine.shell.discFolder.clear();
    // A disc named on the command line is the only one looked at.
    if (const std::string& disc = engine.shell.discImage; !disc.empty()) {
        std::error_code error;
        engine.shell.discFolder = std::filesystem::is_directory(disc, error) ? discFolderIn(engine, disc)
                                                                            : discFolderInImage(engine, disc);
        return !engine.shell.discFolder.empty();
    }
    for (const std::string& mountPoint : engine.platform.removableMedia().mountPoints()) {
        engine.shell.discFolder = discFolderIn(engine, mountPoint);
        if (!engine.shell.discFolder.empty()) return true;
    }
    return false;
}

}  // namespace vela
