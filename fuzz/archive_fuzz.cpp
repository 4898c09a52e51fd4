// libFuzzer target: any bytes as an archive's three files (the first four bytes give the
// sizes of the directory and names files cut from the rest; the remainder is the data
// file), read through readResource and resourceExists by every name the directory lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "resource/archive_decompression.h"
#include "resource/archive_directory.h"
#include "resource/host_path_confinement.h"
#include "resource/resource_reader.h"

namespace {

namespace fs = std::filesystem;

vela::platform::HeadlessOptions quietOptions() {
    vela::platform::HeadlessOptions options;
    options.echoBoxes = false;
    return options;
}

// One game folder and engine per fuzzing process (the readers change nothing in it). The
// folder has no save folder, so the error log entries of damaged archives are formatted
// but not written; it is removed when the process ends.
struct FuzzGame {
    FuzzGame() : folder(fs::temp_directory_path() / ("vela-archive-fuzz-" + std::to_string(std::random_device{}()))),
                 platform(quietOptions()), engine(platform) {
        fs::create_directories(folder);
        engine.shell.exeFolder = folder.string();
        engine.shell.installFolder = folder.string();
    }
    ~FuzzGame() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    vela::platform::HeadlessPlatform platform;
    vela::Engine engine;
};

FuzzGame& game() {
    static FuzzGame fuzzGame;
    return fuzzGame;
}

void writeFile(const char* name, std::span<const uint8_t> bytes) {
    std::ofstream(game().folder / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t sizeField(const uint8_t* at) { return static_cast<size_t>(at[0]) | static_cast<size_t>(at[1]) << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    std::span<const uint8_t> rest(data + 4, size - 4);
    std::span<const uint8_t> directory = rest.first(std::min(sizeField(data), rest.size()));
    rest = rest.subspan(directory.size());
    std::span<const uint8_t> names = rest.first(std::min(sizeField(data + 2), rest.size()));
    std::span<const uint8_t> stored = rest.subspan(names.size());
    writeFile("arc.atm", directory);
    writeFile("arc.nme", names);
    writeFile("arc.det", stored);

    const vela::Engine& engine = game().engine;
    // The game folder has no "arc" folder, so no path below is a loose file.
    auto withoutTrailer = [](std::span<const uint8_t> file) {
        return file.first(file.size() - std::min(file.size(), vela::kArchiveTrailerSize));
    };
    std::span<const uint8_t> namesBody = withoutTrailer(names);
    std::vector<vela::ArchiveEntry> entries = vela::parseArchiveDirectory(withoutTrailer(directory));
    for (const vela::ArchiveEntry& entry : entries) {
        std::optional<std::string_view> name = vela::archiveMemberName(namesBody, entry.nameOffset);
        if (!name) continue;
        std::string path = "arc\\" + std::string(*name);
        // A name the confinement refuses (a drive's colon, a way out) is found by no command.
        if (!vela::confinedHostPath(engine, engine.shell.exeFolder, path, vela::Reach::Resources)) continue;
        std::optional<vela::ArchiveEntry> found = vela::findArchiveMember(entries, namesBody, *name);
        if (!found || vela::resourceExists(engine, path) != 1) std::abort();
        std::vector<uint8_t> bytes = vela::readResource(engine, path);
        if (bytes.size() > vela::archiveOutputCapacity(found->storedSize, found->unpackedSize)) std::abort();
    }
    vela::readResource(engine, "arc\\");
    vela::resourceExists(engine, "arc\\member");
    return 0;
}
