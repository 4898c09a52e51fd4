// Reading and writing whole files for the vela-tool subcommands.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace vela::tools {

// None when the file cannot be read (missing, a folder, no permission).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);

// Writes a new temporary file beside `path` and renames it over `path`, so that a failure
// never leaves a partial file and no other file is touched (a link at `path` is replaced, not
// followed). False on failure.
bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes);

// True, with the message every tool gives, when `path` exists (a link counts) and `force` is
// not set: a tool replaces a file only when told to.
bool outputTaken(const std::string& path, bool force, std::ostream& err);

}  // namespace vela::tools
