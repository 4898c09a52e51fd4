/*
 * Probes the mount points in turn for a given file in a given folder and keeps the first matching
 * folder in the shell state.
 */
#include "shell/disc_detection.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "resource/host_path.h"

namespace vela {

namespace {

bool isReadableFile(const std::string& hostPath) {
    // With an error code, a failed query counts as unreadable instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error) && std::ifstream(hostPath, std::ios::binary).is_open();
}

}  // namespace

bool findDisc(Engine& engine) {
    // Cleared first, so a failed search leaves no folder from an earlier one.
    engine.shell.discFolder.clear();
    for (const std::string& mountPoint : engine.platform.removableMedia().mountPoints()) {
        std::string folder = resolveHostPath(mountPoint, engine.shell.discFolderName);
        if (isReadableFile(resolveHostPath(folder, engine.shell.discProbeName))) {
            engine.shell.discFolder = folder;
            return true;
        }
    }
    return false;
}

}  // namespace vela
