// What start-up reads before the game starts (gamestr.txt, the installer's registry values,
// the configuration file, the DirectX check, the previous-run warning) and what a run leaves
// in the configuration file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry_store.h"
#include "script_harness.h"
#include "test_files.h"
#include "shell/configuration_file.h"
#include "shell/error_log.h"
#include "shell/game_strings.h"
#include "shell/input_devices.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

namespace vela::testing {

namespace {

namespace fs = std::filesystem;

// The tests place gamestr.txt, registry values or a configuration file in the harness's folders
// and then start the game, which reads them. The order matters, because start-up replaces the
// configuration with a running marker and only a normal end writes the settings back. Where
// nothing between start and end matters, playGame does the whole run. Tests that look at the state
// in between call startGame, mainLoop and endGame themselves, in that order. Results are read from
// the engine's state, the recorded message boxes, the error log and the configuration file.
const char* kScreenAndEnd = "int 320\nint 240\nint 0\nint 16\ncmd scrinit\ncmd end\n";

// Counts by caption, so other start-up boxes, such as those of the DirectX check, which carry the
// game's name, do not count as previous-run warnings.
int warnings(const ScriptHarness& h) {
    int count = 0;
    for (const ScriptHarness::Box& box : h.boxes()) count += box.caption == "起動時の情報" ? 1 : 0;
    return count;
}

}  // namespace

// Each line stands by itself: a missing, empty or refused one keeps its own default and leaves the
// others alone. In "missing_lines" the first line gives "Key", the empty second keeps
// "corvaHDtrial", and the absent third and fourth keep "VELA".
TEST(GameStrings, FourLinesNameTheGameEachCutAtItsFirstSpaceOrControlByte) {
    const struct {
        std::string name;
        std::string bytes;  // code page 932
        std::string registryName, gameName, saveFolderName, discFolderName;
        // Whether the log must mention gamestr.txt. Refused names are logged, while lines that are
        // empty or absent keep their defaults silently.
        bool logged;
    } cases[] = {
        {"four_lines", "Key\nGame\nSaves\nDisc\n", "Key", "Game", "Saves", "Disc", false},
        {"crlf_and_spaces", "Key name\r\nGame\tx\r\nSaves\x01y\r\nDisc", "Key", "Game", "Saves", "Disc", false},
        // Bytes from 0x80 up are kept, a second byte 0x5C ("ソ") too.
        {"double_byte", ScriptHarness::cp932("ソフト\nゲーム 体験版\n保存\n") + "\xA0\xFF", ScriptHarness::cp932("ソフト"),
         ScriptHarness::cp932("ゲーム"), ScriptHarness::cp932("保存"), "\xA0\xFF", false},
        {"missing_lines", "Key\n\n", "Key", "corvaHDtrial", "VELA", "VELA", false},
        {"empty_file", "", "Lumerant", "corvaHDtrial", "VELA", "VELA", false},
        // A name that would reach outside the folders it names keeps the default.
        {"not_plain_names", "..\nGame\\x\n../up\nC:", "Lumerant", "corvaHDtrial", "VELA", "VELA", true},
    };
    for (const auto& test : cases) {
        ScriptHarness h;
        writeFile(h.gameFolder / "GAMESTR.TXT", test.bytes);  // found whatever its letter case
        readGameStrings(h.engine);
        EXPECT_EQ(h.engine.shell.registryName, test.registryName) << test.name;
        EXPECT_EQ(h.engine.shell.gameName, test.gameName) << test.name;
        EXPECT_EQ(h.engine.shell.saveFolderName, test.saveFolderName) << test.name;
        EXPECT_EQ(h.engine.shell.discFolderName, test.discFolderName) << test.name;
        std::string log = readFile(errorLogPath(h.engine.shell.installFolder));
        // Compares both ways, so an unexpected log entry fails as well as a missing one.
        EXPECT_EQ(log.find("gamestr.txt") != std::string::npos, test.logged) << test.name << "\n" << log;
    }
}

TEST(GameStrings, AFileThatCannotBeReadKeepsTheDefaultsAndNeverWaits) {
    ScriptHarness h;
    // A named pipe, which no program writes: opening it to read would wait for ever.
    ASSERT_EQ(std::system(("mkfifo '" + (h.gameFolder / "gamestr.txt").string() + "'").c_str()), 0);
    // An open that waits for a writer would hang the test here instead of failing it.
    readGameStrings(h.engine);
    EXPECT_EQ(h.engine.shell.saveFolderName, "VELA");
    EXPECT_NE(readFile(errorLogPath(h.engine.shell.installFolder)).find(ScriptHarness::cp932("gamestr.txtが読めない")),
              std::string::npos);
}

TEST(GameStrings, ALinkOutOfTheGameFolderIsNotFollowed) {
    ScriptHarness h;
    // The target lies beside the game folder and carries that folder's name, which keeps harnesses
    // with different folders apart. Its third line would turn saveFolderName into "Saves" if the
    // link were followed.
    writeFile(h.gameFolder.parent_path() / (h.gameFolder.filename().string() + "-outside.txt"), "Key\nGame\nSaves\n");
    fs::create_symlink(h.gameFolder.parent_path() / (h.gameFolder.filename().string() + "-outside.txt"),
                       h.gameFolder / "gamestr.txt");
    readGameStrings(h.engine);
    EXPECT_EQ(h.engine.shell.saveFolderName, "VELA");
    // The target is outside the game folder, so the test removes it itself.
    fs::remove(h.gameFolder.parent_path() / (h.gameFolder.filename().string() + "-outside.txt"));
}

// The third line names the folder and the second the file: "MySaves" and "MyGame" give
// MySaves/MyGame.cfg.
TEST(GameStrings, TheSaveFolderAndTheConfigurationFollowTheGameStrings) {
    ScriptHarness h;
    writeFile(h.gameFolder / "gamestr.txt", "MyKey\nMyGame\nMySaves\nMyDisc\n");
    h.addScript("corvaHDtrial", "cmd end\n");
    h.playGame();
    fs::path saves = fs::path(h.platform.files().userDataFolder()) / "Tolvar" / "MySaves";
    EXPECT_TRUE(fs::exists(saves / "MyGame.cfg"));
    // No folder with the default name may appear either, so the strings have to be read before any
    // path is built from them.
    EXPECT_FALSE(fs::exists(fs::path(h.platform.files().userDataFolder()) / "Tolvar" / "VELA"));
}

// A registry key is written only for cases that have values, so "no_key" covers an absent key,
// where installMode stays -1. In "movie_mode" the text "3x" gives 3: the leading digits count and
// the rest is dropped. A Windows path names no folder here, so it is logged and the game folder
// stays in use.
TEST(InstallerValues, InstModeKeepsTheDisplayLineAndInstPathMustBeAFolderHere) {
    const struct {
        std::string name;
        std::vector<platform::RegistryValue> values;
        int32_t installMode, movieMode, dxFlag;
        bool installFolderIsGame;
        bool logged;
    } cases[] = {
        {"no_key", {}, -1, 0, 0, true, false},
        {"inst_mode", {{"instmode", platform::kRegString, "1"}}, 1, 0, 1, true, false},
        {"movie_mode", {{"MV_MODE", platform::kRegString, "3x"}}, -1, 3, 0, true, false},
        {"windows_path", {{"InstPath", platform::kRegString, "C:\\Games\\Lumerant"}}, -1, 0, 0, true, true},
        {"host_path", {{"InstPath", platform::kRegString, "HOST"}}, -1, 0, 0, false, false},
    };
    for (const auto& test : cases) {
        ScriptHarness h;
        fs::path install = h.gameFolder / "installed";
        // The log is not written where no save folder exists, so the folder that may become the
        // install folder gets one.
        fs::create_directories(install / "save");
        std::vector<platform::RegistryValue> values = test.values;
        for (platform::RegistryValue& value : values) {
            // "HOST" stands for a folder whose path is known only once the harness exists. It is
            // filled in on a copy, as the table is const.
            if (value.data == "HOST") value.data = install.string();
        }
        std::string config = h.platform.files().userConfigFolder();
        if (!values.empty()) {
            ASSERT_EQ(platform::writeRegistryKey(config, "Lumerant", values), platform::WriteOutcome::Ok);
        }
        // The configuration says GDI, which an installation mode overrides.
        writeFile(configurationPath(h.engine), ScriptHarness::cp932("#\n004\n0\n1\n1\n0\n0\n0\n0\n"));
        h.addScript("corvaHDtrial", "cmd end\n");
        h.playGame();
        EXPECT_EQ(h.engine.shell.installMode, test.installMode) << test.name;
        EXPECT_EQ(h.engine.shell.movieMode, test.movieMode) << test.name;
        EXPECT_EQ(h.engine.scene.display.dxFlag, test.dxFlag) << test.name;
        EXPECT_EQ(h.engine.shell.installFolder, test.installFolderIsGame ? h.gameFolder.string() : install.string())
            << test.name;
        // The log is looked up in the game folder, not through installFolder, which "host_path"
        // has moved elsewhere.
        std::string log = readFile(errorLogPath(h.gameFolder.string()));
        EXPECT_EQ(log.find("InstPath") != std::string::npos, test.logged) << test.name;
    }
}

TEST(PreviousRun, TheMarkerOfARunThatDidNotEndKeepsTheDefaultsAndWarns) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", kScreenAndEnd);
    // The lines below the marker hold settings that differ from the defaults, among them a 0 in
    // the third line, which is dxFlag. Finding dxFlag at 1 after the start shows that the marker
    // makes start-up ignore them.
    writeFile(configurationPath(h.engine),
              ScriptHarness::cp932("! 実行中です（実行中で無いなら、異常終了です）\n004\n0\n0\n0\n0\n0\n1\n0\nface"));
    ASSERT_TRUE(startGame(h.engine, {}));
    EXPECT_EQ(warnings(h), 1);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text.substr(0, h.boxes()[0].text.find('\n')), "前回正常終了しませんでした");
    EXPECT_EQ(h.engine.scene.display.dxFlag, 1);
    EXPECT_EQ(h.engine.shell.configState, 1);
    // While the game runs, the file holds the marker alone.
    EXPECT_EQ(readFile(configurationPath(h.engine)), ScriptHarness::cp932("! 実行中です（実行中で無いなら、異常終了です）\n"));
    mainLoop(h.engine);
    endGame(h.engine);
    // The ending replaces "!" with "#" at the head of the file. The next start tells a clean end
    // from a broken one by this first line.
    EXPECT_TRUE(readFile(configurationPath(h.engine)).starts_with(ScriptHarness::cp932("# 残念ですが、正常終了しました\r\n")));
}

TEST(PreviousRun, ShiftHeldAtStartWarnsAfterACleanEndTooUnlessMoreCopiesMayRun) {
    for (bool moreCopies : {false, true}) {
        ScriptHarness h;
        h.addScript("corvaHDtrial", "cmd end\n");
        h.playGame();
        // Confirms that the first run ended cleanly and without a warning, so a warning in the
        // second can come only from the Shift key.
        ASSERT_EQ(warnings(h), 0);
        ScriptHarness next;
        // copy_file does not create folders, and the second harness has not run yet to make its
        // own.
        fs::create_directories(fs::path(configurationPath(next.engine)).parent_path());
        fs::copy_file(configurationPath(h.engine), configurationPath(next.engine));
        next.addScript("corvaHDtrial", "cmd end\n");
        next.platform.headlessEvents().shiftDown = true;
        // The same setting that -w clears. With several copies allowed, Shift gives no warning.
        if (moreCopies) next.engine.shell.singleInstance = false;
        next.playGame();
        EXPECT_EQ(warnings(next), moreCopies ? 0 : 1);
    }
}

// The limit lies between 0x40007, which passes silently, and 0x40006, which shows a box and sets
// dxFlag to -1. A failed call counts as too old, with version 0. A missing library also leaves
// version 0 and shows a box, but keeps dxFlag at 1. The box prints the version in hexadecimal,
// padded to eight characters, so 0x40006 appears as "   40006".
TEST(DirectXProbe, TheAnswerDecidesTheBoxesAndTheBackEnd) {
    using platform::DirectXProbe;
    const struct {
        std::string name;
        platform::DirectXVersion answer;
        std::string box;  // UTF-8, its first line; empty: none
        int32_t dxFlag;
        uint32_t dxVersion;
    } cases[] = {
        {"directx_9c", {}, "", 1, 0x40009},
        {"directx_9b", {DirectXProbe::Answered, 0x40009, 902}, "", 1, 0x40009},
        {"directx_7", {DirectXProbe::Answered, 0x40007, 700}, "", 1, 0x40007},
        {"directx_6", {DirectXProbe::Answered, 0x40006, 318},
         "DirectXが入っていない、あるいはバージョンが７未満です(   40006)", -1, 0x40006},
        {"call_failed", {DirectXProbe::CallFailed, 0, 0},
         "DirectXが入っていない、あるいはバージョンが７未満です(       0)", -1, 0},
        {"library_missing", {DirectXProbe::LibraryMissing, 0, 0},
         "インストールが不完全なのでDirectXバージョンをチェックしません", 1, 0},
    };
    for (const auto& test : cases) {
        ScriptHarness h;
        h.platform.directX = test.answer;
        h.addScript("corvaHDtrial", "cmd end\n");
        h.playGame();
        std::vector<ScriptHarness::Box> boxes = h.boxes();
        // Requires exactly one box or none, and stops before boxes[0] is read from an empty list.
        ASSERT_EQ(boxes.size(), test.box.empty() ? 0u : 1u) << test.name;
        if (!test.box.empty()) {
            EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), test.box) << test.name;
            EXPECT_EQ(boxes[0].caption, "corvaHDtrial") << test.name;
        }
        EXPECT_EQ(h.engine.scene.display.dxFlag, test.dxFlag) << test.name;
        EXPECT_EQ(h.engine.shell.dxVersion, test.dxVersion) << test.name;
        // When DirectX cannot be used, Direct3D has to be off too. The other rows make no claim
        // about d3dFlag.
        if (test.dxFlag < 0) {
            EXPECT_EQ(h.engine.scene.display.d3dFlag, 0) << test.name;
        }
    }
}

// A failed claim is not the same as a lock held by another copy: here startGame must still
// succeed. The three cases are a folder whose parent is missing, a folder open to everybody, and a
// plain file where the folder should be.
TEST(SingleInstanceLock, AFolderWhereTheLockCannotBeMadeSafelyLetsTheGameRunAlone) {
    for (const char* kind : {"missing_parent", "open_to_others", "a_file"}) {
        ScriptHarness h;
        fs::path folder = h.gameFolder / "locks";
        // The loop variable is a const char*, so it is compared through std::string. Plain ==
        // would compare addresses.
        if (kind == std::string("missing_parent")) folder = h.gameFolder / "none" / "locks";
        if (kind == std::string("open_to_others")) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::all);
        }
        if (kind == std::string("a_file")) writeFile(folder, "x");
        h.platform.headlessInstance().folder = folder.string();
        // Claims directly first, to pin the answer to Failed, since startGame alone shows only
        // that the run goes on.
        EXPECT_EQ(h.platform.singleInstance().claim("VELA"), platform::InstanceClaim::Failed) << kind;
        h.addScript("corvaHDtrial", "cmd end\n");
        EXPECT_TRUE(startGame(h.engine, {})) << kind;
        mainLoop(h.engine);
        endGame(h.engine);
        EXPECT_FALSE(fs::exists(folder / "VELA.lock")) << kind << ": nothing is made in a folder others may write";
    }
}

TEST(ConfigurationAcrossRuns, FullScreenAndTheFaceComeBackOnceTheScreenExists) {
    ScriptHarness first;
    // Setting scrmode to 1 after scrinit is what puts the full-screen line into the saved
    // configuration.
    first.addScript("corvaHDtrial", "int 320\nint 240\nint 0\nint 16\ncmd scrinit\nint 1\ncmd scrmode\ncmd end\n");
    first.engine.text.fontFace = ScriptHarness::cp932("IPAexMincho");
    first.playGame();
    std::string saved = readFile(configurationPath(first.engine));
    // Stops here if the first run saved no full-screen line, as the second run would then prove
    // nothing.
    ASSERT_NE(saved.find(ScriptHarness::cp932("1...ウィンドウモード")), std::string::npos) << saved;

    ScriptHarness next;
    writeFile(configurationPath(next.engine), saved);
    // The wait before scrinit leaves a time when the game runs without a screen. This script never
    // calls scrmode, so full screen can come only from the configuration.
    next.addScript("corvaHDtrial", "int 20\ncmd wait\n" + std::string(kScreenAndEnd));
    ASSERT_TRUE(startGame(next.engine, {}));
    EXPECT_EQ(next.engine.scene.display.screenMode, kScreenModeUnset) << "a window until the screen exists";
    EXPECT_EQ(next.engine.text.fontFace, ScriptHarness::cp932("IPAexMincho"));
    next.engine.shell.runMs = 60000;
    mainLoop(next.engine);
    endGame(next.engine);
    EXPECT_TRUE(next.platform.headlessWindow().placement.fullScreen);
    // The restored mode is written out again, so it lasts through a run whose script never set it.
    EXPECT_NE(readFile(configurationPath(next.engine)).find(ScriptHarness::cp932("1...ウィンドウモード")),
              std::string::npos);
}

// Only '1' in the fourth line keeps the pad from reading the joystick. With '0' and '2' the full
// push of 65535 less 32768 gives 32767.
TEST(ConfigurationAcrossRuns, TheJoystickLineLetsThePadReadAJoystick) {
    for (char line : {'0', '1', '2'}) {
        ScriptHarness h;
        writeFile(configurationPath(h.engine), std::string("#\n004\n1\n") + line + "\n1\n0\n0\n0\n0\n");
        h.platform.headlessJoysticks().sticks = {platform::JoystickReading{}};  // at rest while the game starts
        h.addScript("corvaHDtrial", "cmd end\n");
        ASSERT_TRUE(startGame(h.engine, {}));
        h.platform.headlessJoysticks().sticks[0]->axes[0] = 65535;  // then pushed fully right
        EXPECT_EQ(padKey(h.engine, 0), line == '1' ? 0 : 65535 - 32768) << line;
        mainLoop(h.engine);
        endGame(h.engine);
    }
}

TEST(ConfigurationAcrossRuns, AConfirmedCloseWritesTheTenLines) {
    ScriptHarness h;
    // The script loops without an end of its own, so the close request posted before the start has
    // to end the run. The clean-end line in the file then shows that a confirmed close takes the
    // normal way out.
    h.addScript("corvaHDtrial", "loop: int 10\ncmd wait\nlab loop\ncmd goto\n");
    h.platform.headlessEvents().post(platform::plainEvent(platform::EventKind::CloseRequested));
    h.playGame();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "corvaHDtrialを終了します");
    EXPECT_TRUE(readFile(configurationPath(h.engine)).starts_with(ScriptHarness::cp932("# 残念ですが")));
}

}  // namespace vela::testing
