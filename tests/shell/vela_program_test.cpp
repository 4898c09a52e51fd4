// The vela program's command line as a player types it: the game folder in each of its forms
// (the demo plays and ends at once), --version, and the one-line errors with their statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "test_files.h"

namespace vela::testing {

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string output;  // standard output and error
};

// Runs vela with `arguments` (a shell text) from `folder`.
ProgramRun runVela(const std::string& arguments, const fs::path& folder = fs::temp_directory_path()) {
    fs::path out = fs::temp_directory_path() / ("vela-program-" + std::to_string(std::random_device{}()) + ".txt");
    // The user's folders and the single-instance lock of a run of its own: runs go side by side.
    fs::path home = out.string() + ".home";
    fs::create_directories(home / "runtime");
    std::string command = "cd \"" + folder.string() + "\" && XDG_DATA_HOME=\"" + (home / "data").string() +
                          "\" XDG_CONFIG_HOME=\"" + (home / "config").string() + "\" XDG_STATE_HOME=\"" +
                          (home / "state").string() + "\" XDG_RUNTIME_DIR=\"" + (home / "runtime").string() + "\" \"" +
                          (fs::path(VELA_BINARY_DIR) / "vela").string() + "\" " + arguments + " > \"" + out.string() +
                          "\" 2>&1; echo $? > \"" + out.string() + ".status\"";
    ProgramRun run;
    std::system(command.c_str());
    std::ifstream(out.string() + ".status") >> run.status;
    fs::remove(out.string() + ".status");
    run.output = readFile(out);
    fs::remove(out);
    fs::remove_all(home);
    return run;
}

}  // namespace

TEST(VelaProgram, CommandLines) {
    const std::string demo = "\"" + (fs::path(VELA_BINARY_DIR) / "demo").string() + "\"";
    fs::path empty = fs::temp_directory_path() / ("vela-empty-" + std::to_string(std::random_device{}()));
    fs::create_directories(empty);
    const std::string quick = " --headless --virtual-clock --run-ms 50";
    struct Case {
        std::string arguments;
        int status;
        std::string output;  // the start of what it prints
    };
    const Case cases[] = {
        {demo + quick, 0, ""},
        {"--game " + demo + quick, 0, ""},
        {"--game=" + demo + quick, 0, ""},
        {"--version", 0, "vela "},
        {"--help", 0, "usage: vela [OPTIONS] [GAME_FOLDER]\n"},
        {demo + " " + demo, 2, "vela: two game folders given ("},
        {"--frobnicate", 2, "vela: unknown option '--frobnicate' (vela --help lists them)\n"},
        {"\"" + empty.string() + "\"" + quick, 1, "vela: '" + empty.string() + "' is not a game folder: its first script obj/corvaHDtrial.o"},
        {quick, 1, "vela: '"},  // the current folder, empty here
        {"/no/such/folder" + quick, 1, "vela: the game folder '/no/such/folder' does not exist\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = runVela(c.arguments, empty);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.substr(0, c.output.size()), c.output) << c.arguments;
        if (c.status == 2) {
            EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
        }
    }
    fs::remove_all(empty);
}

}  // namespace vela::testing
