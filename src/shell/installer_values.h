// The values the game's installer left in the registry key "software\Tolvar\<registryName>":
// "InstMode" (how it was installed), "InstPath" (the installation folder) and "MV_Mode"
// (the movie mode).
#pragma once

#include "engine.h"

namespace vela {

// installMode := -1 and installFolder := exeFolder, then the values of the key when it exists.
// An InstPath that is no folder on this system (a drive path of the other system, say) leaves
// the game folder as the installation folder, with a line in the log.
void readInstallerValues(Engine& engine);

}  // namespace vela
