// The paths scripts name reach host files only through the confinement: the bare host-path
// layer is for the few places that join names the game does not choose freely (the save
// folder below the user's data, the error log, the disc on its medium, the packer's output),
// each of which keeps its result in its place itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kBareHostPathUsers[] = {
    "resource/host_path.cpp",  "resource/host_path_confinement.cpp", "resource/save_folder.cpp",
    "shell/error_log.cpp",     "shell/disc_detection.cpp",           "tools/pack_tool.cpp",
};

TEST(ConfinementRule, OnlyThePlacesThatKeepTheirPathsInsideUseTheBareHostPathLayer) {
    namespace fs = std::filesystem;
    fs::path source = fs::path(VELA_SOURCE_DIR) / "src";
    int filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = fs::relative(entry.path(), source).generic_string();
        bool allowed = std::find(std::begin(kBareHostPathUsers), std::end(kBareHostPathUsers), relative) !=
                       std::end(kBareHostPathUsers);
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            if (line.find("#include \"resource/host_path.h\"") == std::string::npos) continue;
            EXPECT_TRUE(allowed) << relative << ":" << number
                                 << ": a path a script names goes through resource/host_path_confinement.h";
        }
        ++filesRead;
    }
    EXPECT_GT(filesRead, 0) << "the sources were not found under " << source;
}

}  // namespace
