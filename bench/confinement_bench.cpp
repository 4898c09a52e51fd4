// The cost of confining a game to its folders: readResource of a small loose picture, of a
// small archive member (three files opened) and of the loose picture by a path with ".." (the
// slow way: its components followed again), as the engine reads them, with the check, beside
// the same read of a game allowed to leave its folders (no check), in turns in the same run.
// ratio = the unchecked read's time / the checked read's (1.0: the check costs nothing). The
// files come from the page cache, so the figure is the check against the system calls of an
// open and a read, the least a real load costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "in_turns.h"
#include "platform/headless/headless_platform.h"
#include "resource/archive_writer.h"
#include "resource/resource_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPictureBytes = 4096;  // a small picture: the open weighs most

// A game folder a few levels down, as a player's are ("~/games/NAME/bg/..."), holding the
// picture loose in bg/ and as a member of the archive "cg".
class BenchGame {
public:
    BenchGame()
        : folder(fs::temp_directory_path() / ("vela-confine-bench-" + std::to_string(std::random_device{}())) / "games" /
                 "Game"),
          picture(kPictureBytes, 0x5A) {
        fs::create_directories(folder / "bg");
        write("bg/title.bmp", picture);
        vela::ArchiveFiles files;
        vela::appendArchiveMember(files, "title.bmp", picture);
        files = vela::finishArchive(std::move(files));
        write("cg.atm", files.directory);
        write("cg.nme", files.names);
        write("cg.det", files.data);
        engine.shell.exeFolder = folder.string();
        engine.shell.installFolder = folder.string();
    }
    ~BenchGame() { fs::remove_all(folder.parent_path().parent_path()); }

    void read(benchmark::State& state, const char* path, bool checked) {
        engine.resource.mayLeaveFolders = !checked;
        std::vector<uint8_t> bytes = vela::readResource(engine, path);
        if (bytes.size() != picture.size()) state.SkipWithError("the picture was not read");
        benchmark::DoNotOptimize(bytes.data());
    }

    fs::path folder;
    std::vector<uint8_t> picture;
    vela::platform::HeadlessPlatform platform{vela::platform::HeadlessOptions{}};
    vela::Engine engine{platform};

private:
    void write(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

void readInTurns(benchmark::State& state, const char* path) {
    BenchGame game;
    vela::bench::runInTurns(
        state, [] {}, [&] { game.read(state, path, true); }, [&] { game.read(state, path, false); });
}

void BM_ConfinedLooseFileRead(benchmark::State& state) { readInTurns(state, "bg\\title.bmp"); }
BENCHMARK(BM_ConfinedLooseFileRead)->Unit(benchmark::kMicrosecond);

void BM_ConfinedArchiveMemberRead(benchmark::State& state) { readInTurns(state, "cg\\title.bmp"); }
BENCHMARK(BM_ConfinedArchiveMemberRead)->Unit(benchmark::kMicrosecond);

// A path with "..": every component below the game folder is followed again.
void BM_ConfinedClimbingRead(benchmark::State& state) { readInTurns(state, "bg\\..\\bg\\title.bmp"); }
BENCHMARK(BM_ConfinedClimbingRead)->Unit(benchmark::kMicrosecond);

}  // namespace
