#include "shell/game_strings.h"

#include <array>
#include <fstream>

#include "resource/host_path.h"

namespace vela {

namespace {

constexpr size_t kLineLimit = 256;

std::string cutAtControl(const std::string& line) {
    size_t cut = 0;
    while (cut < line.size() && cut < kLineLimit && static_cast<unsigned char>(line[cut]) > 0x20) ++cut;
    return line.substr(0, cut);
}

}  // namespace

std::optional<GameStrings> readGameStrings(const std::string& folder) {
    std::ifstream file(resolveHostPath(folder, "gamestr.txt"), std::ios::binary);
    if (!file) return std::nullopt;
    GameStrings strings;
    std::array<std::string*, 4> fields = {&strings.registryName, &strings.gameName, &strings.saveFolderName,
                                          &strings.discFolderName};
    std::string line;
    for (std::string* field : fields) {
        if (!std::getline(file, line)) break;
        *field = cutAtControl(line);
    }
    return strings;
}

}  // namespace vela
