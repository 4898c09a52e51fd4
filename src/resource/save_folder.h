// The per-user save folder: "Tolvar/<save folder name>" below the user's application-data
// folder of the platform ($XDG_DATA_HOME, by default ~/.local/share, on this system).
#pragma once

#include <string>

#include "engine.h"

namespace vela {

// The folder below the user's data (and state) folder that holds every game's own folder.
inline constexpr const char* kCompanyFolder = "Tolvar";

// Computes the save folder (a host path) into engine.resource.saveFolder and returns it.
const std::string& saveFolder(Engine& engine);

// Creates every missing folder of the host path's folder part (everything before the last
// separator). False when they cannot be made; the save that follows then reports it.
bool makeFolders(const std::string& hostPath);

}  // namespace vela
