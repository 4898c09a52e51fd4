#include "resource/save_folder.h"

#include <filesystem>
#include <system_error>

#include "resource/host_path.h"

namespace vela {

namespace {


}  // namespace

const std::string& saveFolder(Engine& engine) {
    std::string scriptPath = std::string(kCompanyFolder) + "\\" + engine.shell.saveFolderName;
    engine.resource.saveFolder = resolveHostPath(engine.platform.files().userDataFolder(), scriptPath);
    return engine.resource.saveFolder;
}

bool makeFolders(const std::string& hostPath) {
    std::filesystem::path folder = std::filesystem::path(hostPath).parent_path();
    if (folder.empty()) return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    std::filesystem::create_directories(folder, error);
    return !error;
}

}  // namespace vela
