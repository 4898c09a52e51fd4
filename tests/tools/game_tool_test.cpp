// vela-tool game check and the check vela makes before start-up, on folders that are a game
// (loose or packed), empty, damaged, or in need of their disc.
#include "tools/game_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "bmp_fixture.h"
#include "platform/headless/headless_platform.h"
#include "resource/archive_writer.h"
#include "shell/game_check.h"
#include "tools/tool_command.h"

namespace vela::tools {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// A name may hold folders, as in "obj/corvaHDtrial.o", so the parent is created first; without it
// the stream would fail to open and say nothing. Binary mode keeps line ends as given, and the
// temporary stream closes at the end of its statement. An empty map creates nothing, not even
// `folder`.
void writeFiles(const fs::path& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

// The three files of an archive NAME holding `members`.
Files archive(const std::string& name, const Files& members) {
    // Members are appended in the order of the map's keys, not in the order a case lists them.
    ArchiveFiles files;
    for (const auto& [member, bytes] : members) {
        EXPECT_TRUE(appendArchiveMember(files, member, std::vector<uint8_t>(bytes.begin(), bytes.end())));
    }
    files = finishArchive(std::move(files));
    return {{name + ".atm", std::string(files.directory.begin(), files.directory.end())},
            {name + ".nme", std::string(files.names.begin(), files.names.end())},
            {name + ".det", std::string(files.data.begin(), files.data.end())}};
}

// `a` with the files of `b` added, those of the same name replaced.
Files merged(Files a, const Files& b) {
    // `a` is a copy, so the caller's map stays as it was. The damaged case relies on `b` winning:
    // its empty obj.det takes the place of the one archive() made.
    for (const auto& [name, bytes] : b) a[name] = bytes;
    return a;
}

std::string goodBmp() {
    std::vector<uint8_t> bmp = testing::bmpFile(2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return {bmp.begin(), bmp.end()};
}

// Filled by position in the list below, so the field order matters. `name` becomes part of the
// test's name, where GoogleTest takes only letters, digits and underscores, and no duplicates.
struct Case {
    const char* name;
    Files game;
    Files disc;  // the files of a mounted medium; empty: none is mounted
    int status;
    std::vector<std::string> lines;  // each found in the report
    FirstScriptPlace place;
};

class GameCheck : public ::testing::TestWithParam<Case> {};

TEST_P(GameCheck, ReportsWhatAPlayerNeeds) {
    const Case& c = GetParam();
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    fs::path root = fs::temp_directory_path() / ("vela_game_check_" + std::to_string(std::random_device{}()));
    fs::path game = root / "game";
    // Needed for the empty case, where writeFiles creates no folder at all.
    fs::create_directories(game);
    writeFiles(game, c.game);
    platform::HeadlessOptions options;
    options.echoBoxes = false;
    platform::HeadlessPlatform headless(options);
    headless.headlessFiles().dataFolder = (root / "data").string();
    headless.headlessFiles().configFolder = (root / "config").string();
    headless.headlessMedia().media = std::vector<std::string>{};
    if (!c.disc.empty()) {
        writeFiles(root / "disc", c.disc);
        headless.headlessMedia().media = std::vector<std::string>{(root / "disc").string()};
    }
    std::ostringstream out, err;
    EXPECT_EQ(checkGameFolder(game.string(), headless, out, err), c.status) << out.str() << err.str();
    // Lines are matched as substrings, in no order, so a case can give the pieces around a path
    // that changes from run to run, such as "saves: " and "/Tolvar/MySaves\n".
    for (const std::string& line : c.lines) EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();

    // The second half asks the engine's own search about the same folders and platform: its answer
    // has to fit the report, and it must not leave a disc folder set behind it.
    Engine engine(headless);
    engine.shell.exeFolder = game.string();
    EXPECT_EQ(findFirstScript(engine), c.place);
    EXPECT_EQ(engine.shell.discFolder, "") << "the game looks for its disc itself";
    // The checks above are all EXPECT, which go on after a failure, so a failing case still
    // reaches this clean-up.
    fs::remove_all(root);
}

const std::string kScript = "any bytes: the check does not run it";

// In "damaged", obj.atm still lists the script while obj.det is empty: the script counts as found
// and the status is success, with the damage only reported. The line end after "the game can run"
// in "loose" rules out that added warning. The fourth line of gamestr.txt names the disc folder,
// GAMEDISC in the last two cases; without the file, VELA is looked for. "discMissing" does mount a
// medium, but its bgm256.atm lies under OTHER, so it counts as not inserted.
INSTANTIATE_TEST_SUITE_P(
    Folders, GameCheck,
    ::testing::Values(
        Case{"loose", {{"obj/corvaHDtrial.o", kScript}, {"bg/title.bmp", goodBmp()}}, {}, kExitSuccess,
             {"first script: obj/corvaHDtrial.o found in the game folder", "archives: none", "damaged: nothing found",
              "disc: not needed to start", "result: the game can run\n"},
             FirstScriptPlace::GameFolder},
        Case{"packed",
             merged(archive("obj", {{"corvaHDtrial.o", kScript}, {"other.o", kScript}}),
                    merged(archive("BG", {{"title.bmp", goodBmp()}}),
                           {{"gamestr.txt", "Reg\r\nMyGame\r\nMySaves here\r\nMYDISC\r\n"}, {"a.mid", "MThd"}})),
             {}, kExitSuccess,
             {"obj.atm: 2 members\n", "BG.atm: 1 member\n", "gamestr.txt: found",
              "registry name Reg, game name MyGame, save folder name MySaves, disc folder name MYDISC",
              "saves: " , "/Tolvar/MySaves\n", "MIDI: 1 files", "damaged: nothing found"},
             FirstScriptPlace::GameFolder},
        Case{"empty", {}, {}, kExitFailure,
             {"first script: obj/corvaHDtrial.o MISSING", "disc: needed; not inserted (looked for VELA/bgm256.atm",
              "result: the game cannot run: '"},
             FirstScriptPlace::Missing},
        Case{"damaged",
             merged(merged(archive("obj", {{"corvaHDtrial.o", kScript}}), {{"obj.det", ""}}),
                    merged(archive("bg", {{"broken.bmp", "BM not a picture"}}), {{"cg/cut.bmp", goodBmp().substr(0, 30)}})),
             {}, kExitSuccess,
             {"obj.atm: 1 member, DAMAGED", "obj.atm: corvaHDtrial.o: its bytes lie outside the data file",
              "bg.atm: broken.bmp: ", "cg/cut.bmp: ", "but what is damaged above will fail"},
             FirstScriptPlace::GameFolder},
        Case{"discInserted", {{"gamestr.txt", "R\nG\nS\nGAMEDISC\n"}},
             merged({{"GAMEDISC/bgm256.atm", ""}}, {{"GAMEDISC/obj/corvaHDtrial.o", kScript}}), kExitSuccess,
             {"first script: obj/corvaHDtrial.o found on the game disc", "disc: needed; found at "},
             FirstScriptPlace::Disc},
        Case{"discMissing", {{"gamestr.txt", "R\nG\nS\nGAMEDISC\n"}}, {{"OTHER/bgm256.atm", ""}}, kExitFailure,
             {"disc: needed; not inserted (looked for GAMEDISC/bgm256.atm"}, FirstScriptPlace::Missing}),
    [](const ::testing::TestParamInfo<Case>& folder) { return std::string(folder.param.name); });

}  // namespace
}  // namespace vela::tools
