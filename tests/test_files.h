// Whole files for tests: read as bytes, and written with their folders made first.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vela::testing {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vela::testing
