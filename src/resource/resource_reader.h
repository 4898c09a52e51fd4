// Reading a resource by its script path, whole, into memory: from a loose file in the game
// folder, then from the game disc's folder.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine.h"

namespace vela {

// The whole file; empty when it is not found, cannot be read or has no bytes. Keeps no
// shared state, so background loads may call it at the same time as the script thread.
std::vector<uint8_t> readResource(const Engine& engine, std::string_view path);

}  // namespace vela
