/*
 * Reads a file into memory, hands writing to the platform layer and checks whether an output path
 * is occupied; the read and the write report a failure only through their result, without a
 * reason.
 */
#include "tools/tool_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/system_files.h"

namespace vela::tools {

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
    std::error_code error;
    // On Linux a folder can be opened as a stream and only fails on reading, so it is turned away
    // first.
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
}

bool writeWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
    return platform::writeFileAtomically(path, bytes) == platform::WriteOutcome::Ok;
}

bool outputTaken(const std::string& path, bool force, std::ostream& err) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // taken.
    if (force || !std::filesystem::exists(std::filesystem::symlink_status(path, error))) return false;
    err << "vela-tool: '" << path << "' exists (use --force to overwrite)\n";
    return true;
}

}  // namespace vela::tools
