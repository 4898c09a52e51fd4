#include "shell/disc_detection.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "resource/host_path.h"

namespace vela {

namespace {

bool isReadableFile(const std::string& hostPath) {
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

}  // namespace

bool findDisc(Engine& engine) {
    engine.shell.discFolder.clear();
    for (const std::string& mountPoint : engine.platform.removableMedia().mountPoints()) {
        std::string folder = resolveHostPath(mountPoint, engine.shell.discFolderName);
        std::string probe = resolveHostPath(folder, engine.shell.discProbeName);
        if (staysOnMedium(mountPoint, folder) && isReadableFile(probe)) {
            engine.shell.discFolder = folder;
            return true;
        }
    }
    return false;
}

}  // namespace vela
