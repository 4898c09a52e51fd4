// Reading a resource by its script path, whole, into memory. A path is found as a loose file
// in the game folder, then in the game disc's folder; otherwise "ARCHIVE\MEMBER" (split at
// the first backslash) is looked up as a member of the archive ARCHIVE (see
// archive_directory.h) in the game folder, then in the disc folder. A path that leads out of
// the game and disc folders finds nothing (host_path_confinement.h). Both functions keep no
// shared state and hold no file open between calls, so background loads may call them at
// the same time as the script thread. Damaged archives are reported in the error log.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine.h"

namespace vela {

// The whole file or unpacked member; empty when it is not found, cannot be read or has no
// bytes.
std::vector<uint8_t> readResource(const Engine& engine, std::string_view path);

// 1 when the path is a loose file or names an archive member that is listed, else 0. Nothing
// is unpacked.
int32_t resourceExists(const Engine& engine, std::string_view path);

}  // namespace vela
