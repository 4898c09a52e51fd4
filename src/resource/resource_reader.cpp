#include "resource/resource_reader.h"

#include <cstdio>
#include <limits>
#include <string>

#include "resource/host_path.h"

namespace vela {

namespace {

// The whole regular file at a host path; empty when it is missing, unreadable or larger
// than a resource size can say.
std::vector<uint8_t> readWholeFile(const std::string& hostPath) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0 && size <= std::numeric_limits<int32_t>::max() && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(file);
    return bytes;
}

}  // namespace

std::vector<uint8_t> readResource(const Engine& engine, std::string_view path) {
    std::vector<uint8_t> bytes = readWholeFile(resolveHostPath(engine.shell.exeFolder, path));
    if (bytes.empty() && !engine.shell.discFolder.empty()) {
        bytes = readWholeFile(resolveHostPath(engine.shell.discFolder, path));
    }
    return bytes;
}

}  // namespace vela
