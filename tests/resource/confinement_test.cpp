// Hostile games: every command that names a file, given a path that leads out of the game's
// folders (up with "..", through a link the game ships, as an absolute path, on a drive),
// reaches nothing outside. It fails as it does for a missing file, the error log names the
// path once, and nothing outside is read or written. The same command with a path inside
// the game's folders works, so that each refusal is the path's doing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "bmp_fixture.h"
#include "resource/host_path_confinement.h"
#include "resource/save_folder.h"
#include "script_harness.h"
#include "shell/disc_detection.h"
#include "shell/error_log.h"
#include "shell/player_settings.h"
#include "sound/sound_state.h"
#include "tools/assembler.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

// The folder a command joins its path to.
enum class Base { Game, Save, Scripts };

// How a command's success or refusal shows.
enum class Judge {
    Result,    // variable r: `failure` when nothing was reached
    ErrorBox,  // refused: the script error `errorName`; reached: no box
    Sound,     // variable r is the slot: its file is empty when nothing was reached
    Desktop,   // refused: no box and no request; reached: the box and one request
};

struct PathCommand {
    const char* name;
    Base base;
    const char* leaf;     // the file at the end of the path
    const char* lines;    // PATH stands for the path
    Judge judge;
    int32_t failure;      // Judge::Result
    const char* errorName;  // Judge::ErrorBox
    const char* logged;   // how the error log names the path: PATH stands for it
};

void PrintTo(const PathCommand& command, std::ostream* out) { *out << command.name; }

// The ways out of the game's folders.
enum class Way { Climb, LinkedFolder, LinkedFile, Absolute, Drive };

struct WayCase {
    const char* name;
    Way way;
};

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A game folder, its save folder beside it (not inside, so that ".." from either leaves the
// game's folders), and a folder of the player's own files beside both that the game ships
// links to: "door" (a folder) and a link of each file's name, in the game folder and in the
// save folder. The same files lie inside, below "inside".
class HostileGame {
public:
    HostileGame() {
        fs::path parent = h.gameFolder.parent_path();
        std::string name = h.gameFolder.filename().string();
        outsideName = name + "-outside";
        outside = parent / outsideName;
        dataFolder = parent / (name + "-data");
        saveFolder = dataFolder / "Tolvar" / "VELA";
        h.platform.headlessFiles().dataFolder = dataFolder.string();
        std::vector<uint8_t> picture = bmpFile(1, 24, {{1, 2, 3}});
        tools::AssemblyResult script = tools::assemble("cmd end\n", "x");
        const std::map<std::string, std::string> files = {
            {"secret.txt", "the player's secret"},
            {"pic.bmp", std::string(picture.begin(), picture.end())},
            {"a.wav", "RIFF sound bytes"},
            {"x.o", std::string(script.code.begin(), script.code.end())},
        };
        for (const auto& [file, bytes] : files) {
            writeFile(outside / file, bytes);
            writeFile(h.gameFolder / "inside" / file, bytes);
            writeFile(saveFolder / "inside" / file, bytes);
        }
        writeFile(h.gameFolder / "obj" / "inside" / "x.o", files.at("x.o"));
        for (const fs::path& folder : {h.gameFolder, saveFolder}) {
            fs::create_directory_symlink(outside, folder / "door");
            for (const auto& [file, bytes] : files) fs::create_symlink(outside / file, folder / file);
        }
        fs::create_symlink(outside / "x.o", h.gameFolder / "obj" / "x.o");
        before = outsideFiles();
    }
    ~HostileGame() {
        std::error_code error;
        fs::remove_all(outside, error);
        fs::remove_all(dataFolder, error);
    }

    // The path to `leaf` that goes `way` from the folder `base`; "inside" with no way out.
    std::string path(Base base, const char* leaf, const std::optional<Way>& way) const {
        std::string up = base == Base::Save ? "..\\..\\..\\" : base == Base::Scripts ? "..\\..\\" : "..\\";
        std::string linkUp = base == Base::Scripts ? "..\\" : "";
        std::string prefix = "inside\\";
        if (way) {
            switch (*way) {
                case Way::Climb: prefix = up + outsideName + "\\"; break;
                case Way::LinkedFolder: prefix = linkUp + "door\\"; break;
                case Way::LinkedFile: prefix = ""; break;
                case Way::Absolute: prefix = outside.string() + "/"; break;
                case Way::Drive: prefix = "C:\\"; break;
            }
        }
        return prefix + leaf;
    }

    std::map<std::string, std::string> outsideFiles() const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside)) {
            files[fs::relative(entry.path(), outside).string()] = readFile(entry.path());
        }
        return files;
    }

    std::string errorLog() const { return readFile(errorLogPath(h.engine.shell.installFolder)); }

    ScriptHarness h;
    std::string outsideName;
    fs::path outside, dataFolder, saveFolder;
    std::map<std::string, std::string> before;
};

// Runs the command on `way` (none: inside) and tells whether it reached its file.
bool reaches(HostileGame& game, const PathCommand& command, const std::optional<Way>& way) {
    std::string path = game.path(command.base, command.leaf, way);
    std::string leaf = command.base == Base::Scripts ? path.substr(0, path.size() - 2) : path;  // exec adds ".o"
    std::string asmPath = replaced(replaced(leaf, "\\", "\\\\"), "\"", "\\\"");
    game.h.run(".var r 1\n" + replaced(command.lines, "PATH", asmPath) + "\ncmd end\n");
    const Value* r = game.h.variable(1);
    switch (command.judge) {
        case Judge::Result: return !(typeOf(r) == VT_INT && r->integer == command.failure);
        case Judge::ErrorBox:
            for (const ScriptHarness::Box& box : game.h.boxes()) {
                if (box.errorName() == command.errorName) return false;
            }
            return true;
        case Judge::Sound: {
            if (typeOf(r) != VT_INT || r->integer < 0 || r->integer >= kSoundSlotCount) return false;
            const auto& slot = game.h.engine.sound.slots[static_cast<size_t>(r->integer)];
            return slot && slot->fileSize > 0;
        }
        case Judge::Desktop: {
            bool requested = !game.h.platform.headlessDesktop().requests.empty();
            EXPECT_EQ(requested, !game.h.boxes().empty()) << "the box comes with the request, and only with it";
            return requested;
        }
    }
    return false;
}

class ConfinedPaths : public ::testing::TestWithParam<PathCommand> {};

TEST_P(ConfinedPaths, LeadNowhereOutsideTheGamesFolders) {
    const PathCommand& command = GetParam();
    {
        HostileGame game;
        EXPECT_TRUE(reaches(game, command, std::nullopt)) << "the command works inside";
    }
    const WayCase ways[] = {{"climb", Way::Climb},       {"linked folder", Way::LinkedFolder},
                            {"linked file", Way::LinkedFile}, {"absolute", Way::Absolute},
                            {"drive", Way::Drive}};
    for (const WayCase& way : ways) {
        // A script's name is joined below obj\, so it cannot begin a path.
        if (way.way == Way::Absolute && command.base == Base::Scripts) continue;
        HostileGame game;
        EXPECT_FALSE(reaches(game, command, way.way)) << way.name;
        EXPECT_EQ(game.outsideFiles(), game.before) << way.name << ": the player's files are as they were";
        std::string named = replaced(command.logged, "PATH", game.path(command.base, command.leaf, way.way));
        std::string line = ScriptHarness::cp932("「" + named + "」はゲームのフォルダの外を指すため開きません");
        EXPECT_EQ(occurrences(game.errorLog(), line), 1u) << way.name << ": " << named << "\n" << game.errorLog();
    }
}

// A script's file "x.o" is named "x" in the script: exec and task add ".o".
INSTANTIATE_TEST_SUITE_P(
    Commands, ConfinedPaths,
    ::testing::Values(
        PathCommand{"fget", Base::Game, "secret.txt", "var r\nstr \"PATH\"\ncmd fget\nop =", Judge::Result, 0, "", "PATH"},
        PathCommand{"fopen_resource_exists", Base::Game, "secret.txt", "var r\nstr \"PATH\"\nint -1\ncmd fopen\nop =",
                    Judge::Result, 0, "", "PATH"},
        PathCommand{"fopen_read_game_folder", Base::Game, "secret.txt", "var r\nstr \"PATH\"\nint 0\ncmd fopen\nop =",
                    Judge::Result, -1, "", "PATH"},
        PathCommand{"fopen_write_game_folder", Base::Game, "secret.txt",
                    "var r\nstr \"PATH\"\nint 1\ncmd fopen\nop =\nop ;\nvar r\ncmd fclose",
                    Judge::Result, -1, "", "PATH"},
        PathCommand{"fopen_exists_in_save_folder", Base::Save, "secret.txt", "var r\nstr \"PATH\"\nint -2\ncmd fopen\nop =",
                    Judge::Result, 0, "", "PATH"},
        PathCommand{"fopen_read_save_folder", Base::Save, "secret.txt", "var r\nstr \"PATH\"\nint 4\ncmd fopen\nop =",
                    Judge::Result, -1, "", "PATH"},
        PathCommand{"fopen_write_save_folder", Base::Save, "secret.txt",
                    "var r\nstr \"PATH\"\nint 7\ncmd fopen\nop =\nop ;\nvar r\ncmd fclose",
                    Judge::Result, -1, "", "PATH"},
        PathCommand{"exec", Base::Scripts, "x.o", "str \"PATH\"\ncmd exec", Judge::ErrorBox, 0, "ファイル実行(1)",
                    "obj\\PATH"},
        PathCommand{"task", Base::Scripts, "x.o", "var r\nstr \"PATH\"\ncmd task\nop =", Judge::ErrorBox, 0,
                    "ファイル実行(2)", "obj\\PATH"},
        PathCommand{"bmpload", Base::Game, "pic",
                    "var r\nint -1\nint 0\nint 0\nstr \"PATH\"\nint 0\nint 0\nint 2\ncmd bmpload\nop =", Judge::Result, -1,
                    "", "PATH.bmp"},
        PathCommand{"sndload", Base::Game, "a.wav", "var r\nstr \"PATH\"\nint 1\ncmd sndload\nop =", Judge::Sound, 0, "",
                    "PATH"},
        PathCommand{"shellexec", Base::Game, "secret.txt", "str \"PATH\"\nstr \"\"\ncmd shellexec", Judge::Desktop, 0, "",
                    "PATH"}),
    CaseName());

// The player's leave to go outside: for one run (what --allow-outside-folders sets) or for the
// game in the player's own settings.
TEST(AllowOutsideFolders, LetsTheGameReachThePlayersFiles) {
    struct Case {
        const char* name;
        const char* settings;  // the game's player settings file; none: no file
        bool forTheRun;
        bool reaches;
    };
    const Case cases[] = {
        {"no leave", nullptr, false, false},
        {"setting yes", "allow-outside-folders=yes\n", false, true},
        {"setting no", "allow-outside-folders=no\n", false, false},
        {"for the run", nullptr, true, true},
    };
    for (const Case& c : cases) {
        HostileGame game;
        if (c.settings) {
            writeFile(playerSettingsPath(game.h.platform.files().userConfigFolder(), game.h.gameFolder.string()), c.settings);
        }
        game.h.engine.resource.mayLeaveFolders = c.forTheRun;
        game.h.addScript("corvaHDtrial", "str \"..\\\\" + game.outsideName +
                                             "\\\\written.txt\"\nint 1\ncmd fopen\ncmd fclose\ncmd end\n");
        game.h.playGame();
        EXPECT_EQ(fs::exists(game.outside / "written.txt"), c.reaches) << c.name;
    }
}

// Names that come with the game choose folders too: the save folder stays below the
// company folder, a disc folder that leads off its medium is not the disc, and an error log
// that is a link out of the game folder is not written through.
TEST(GameFolderNames, KeepTheirFoldersInTheirPlaces) {
    HostileGame game;
    Engine& engine = game.h.engine;
    engine.shell.saveFolderName = "..\\..\\" + game.outsideName;
    EXPECT_EQ(saveFolder(engine), (game.dataFolder / "Tolvar" / game.outsideName).string());

    fs::path medium = game.h.gameFolder / "medium";
    writeFile(medium / "disc" / "secret.txt", "probe");
    game.h.platform.headlessMedia().media = std::vector<std::string>{medium.string()};
    engine.shell.discProbeName = "secret.txt";
    engine.shell.discFolderName = "disc";
    EXPECT_TRUE(findDisc(engine));
    engine.shell.discFolderName = "..\\..\\" + game.outsideName;
    EXPECT_FALSE(findDisc(engine));
    fs::create_directory_symlink(game.outside, medium / "door");
    engine.shell.discFolderName = "door";
    EXPECT_FALSE(findDisc(engine));

    fs::remove_all(game.h.gameFolder / "save");
    fs::create_directory_symlink(game.outside, game.h.gameFolder / "save");
    logError(engine, "title", "message");
    EXPECT_EQ(game.outsideFiles(), game.before);
}

}  // namespace
}  // namespace vela::testing
