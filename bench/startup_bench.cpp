// Start-up: from a fresh engine to the first presented frame of a small game (its first script
// creates a 320 × 240 screen and waits), the whole of start-up and shut-down, beside the steps
// that give a game its own settings: gamestr.txt, the registry key, the configuration file read,
// the single-instance lock taken and let go, the DirectX check, the running marker and the ten
// lines written back. Timed in turns: ratio = whole start-up / those steps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine.h"
#include "in_turns.h"
#include "platform/headless/headless_platform.h"
#include "platform/registry_store.h"
#include "shell/configuration_file.h"
#include "shell/directx_probe.h"
#include "shell/game_strings.h"
#include "shell/installer_values.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tools/assembler.h"

namespace {

namespace fs = std::filesystem;

struct BenchGame {
    BenchGame() : folder(fs::temp_directory_path() / ("vela-startup-bench-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder / "obj");
        fs::create_directories(folder / "save");
        fs::create_directories(folder / "runtime");
        std::ofstream(folder / "gamestr.txt") << "BenchKey\nBenchGame\nBenchSaves\nBENCH\n";
        vela::tools::AssemblyResult script = vela::tools::assemble(
            "int 320\nint 240\nint 0\nint 16\ncmd scrinit\nint 1000\ncmd wait\ncmd end\n", "corvaHDtrial");
        std::ofstream(folder / "obj" / "corvaHDtrial.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(script.code.data()), static_cast<std::streamsize>(script.code.size()));
        vela::platform::writeRegistryKey((folder / "config").string(), "BenchKey",
                                         {{"InstMode", vela::platform::kRegString, "1"}});
    }
    ~BenchGame() { fs::remove_all(folder); }

    // A fresh headless platform whose folders are the bench's own.
    std::unique_ptr<vela::platform::HeadlessPlatform> platform() const {
        vela::platform::HeadlessOptions options;
        options.echoBoxes = false;
        auto made = std::make_unique<vela::platform::HeadlessPlatform>(options);
        made->headlessFiles().dataFolder = (folder / "data").string();
        made->headlessFiles().configFolder = (folder / "config").string();
        made->headlessInstance().folder = (folder / "runtime" / "vela").string();
        return made;
    }

    fs::path folder;
};

void startToFirstFrame(const BenchGame& game) {
    auto platform = game.platform();
    vela::Engine engine(*platform);
    engine.shell.exeFolder = game.folder.string();
    engine.shell.runMs = 1;  // the main loop's first pass presents the screen; then it ends
    if (vela::startGame(engine, {})) vela::mainLoop(engine);
    vela::endGame(engine);
    benchmark::DoNotOptimize(platform->headlessDisplay().presentations);
}

void settingsAndLock(const BenchGame& game) {
    auto platform = game.platform();
    vela::Engine engine(*platform);
    engine.shell.exeFolder = game.folder.string();
    vela::readGameStrings(engine);
    vela::readInstallerValues(engine);
    vela::readConfiguration(engine);
    vela::probeDirectX(engine);
    platform->singleInstance().claim("VELA");
    vela::writeRunningMarker(engine);
    vela::writeConfig(engine);
    platform->singleInstance().release();
}

void BM_StartUpToFirstFrameBesideTheSettingsAndLock(benchmark::State& state) {
    BenchGame game;
    startToFirstFrame(game);  // leaves the configuration file of a normal end, as a second run finds it
    vela::bench::runInTurns(state, [] {}, [&] { settingsAndLock(game); }, [&] { startToFirstFrame(game); });
}
BENCHMARK(BM_StartUpToFirstFrameBesideTheSettingsAndLock)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
