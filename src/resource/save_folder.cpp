#include "resource/save_folder.h"

#include <filesystem>
#include <system_error>

#include "resource/host_path.h"

namespace vela {

namespace {


}  // namespace

const std::string& saveFolder(Engine& engine) {
    // The name comes with the game: parts that would climb out of the company folder or name
    // a drive are left out, so that the save folder always lies below it.
    std::string scriptPath = kCompanyFolder;
    for (const std::string& part : splitScriptPath(engine.shell.saveFolderName)) {
        if (part == "." || part == ".." || part.find(':') != std::string::npos) continue;
        scriptPath += "\\" + part;
    }
    engine.resource.saveFolder = resolveHostPath(engine.platform.files().userDataFolder(), scriptPath);
    return engine.resource.saveFolder;
}

bool makeFolders(const std::string& hostPath) {
    std::filesystem::path folder = std::filesystem::path(hostPath).parent_path();
    // A bare file name has no folder part to make.
    if (folder.empty()) return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    std::filesystem::create_directories(folder, error);
    return !error;
}

}  // namespace vela
