// Only the platform layer may include operating-system and back-end headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Entries are matched as plain substrings. One without a closing bracket covers a family, so
// "<SDL" catches both <SDL.h> and <SDL_image.h>, while "<time.h>" leaves <ctime> alone.
constexpr const char* kPlatformOnlyHeaders[] = {
    "<SDL", "<unistd.h>", "<sys/", "<windows.h>", "<iconv.h>", "<dirent.h>", "<fcntl.h>", "<pthread.h>",
    "<dlfcn.h>", "<fontconfig/", "<ft2build.h>", "<vorbis/", "<ogg/", "<fluidsynth", "<libav", "<time.h>",
    "<png.h>", "<GL/", "<X11/", "<pwd.h>", "<signal.h>", "<poll.h>", "<sched.h>", "<cpuid.h>", "<pixman",
    "<cdio/", "<sndfile.h>",
};

// An include directive, however it is spaced ("#include", "  # include" inside an #if).
bool isInclude(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    // compare clamps to the end of the line, so a cut-off "#inc" is simply unequal.
    return at != std::string::npos && line.compare(at, 7, "include") == 0;
}

TEST(PlatformRule, NothingOutsideThePlatformLayerIncludesSystemHeaders) {
    namespace fs = std::filesystem;
    fs::path source = fs::path(VELA_SOURCE_DIR) / "src";
    int filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = fs::relative(entry.path(), source).generic_string();
        // rfind from position 0 is a starts-with test: only the top-level platform folder is
        // exempt, and a path such as shell/platform/ is still checked.
        if (relative.rfind("platform/", 0) == 0) continue;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            if (!isInclude(line)) continue;
            for (const char* header : kPlatformOnlyHeaders) {
                // EXPECT rather than ASSERT lets one run report every offending line.
                EXPECT_EQ(line.find(header), std::string::npos) << relative << ":" << number << ": " << line;
            }
        }
        ++filesRead;
    }
    // Without this check, a source tree holding no files outside platform/ would let the test pass
    // having examined nothing.
    EXPECT_GT(filesRead, 0) << "the sources were not found under " << source;
}

}  // namespace
