// One running copy at a time: the vela program started while another copy runs brings that
// copy's window to the front and ends with code 1; -w lets both run; a copy that was killed
// blocks nothing, and the next start finds its running marker.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/cp932.h"
#include "test_files.h"
#include "tools/assembler.h"

namespace {

namespace fs = std::filesystem;
using vela::testing::readFile;

constexpr auto kStartWait = std::chrono::seconds(20);  // a bound for a loaded machine, not a timing

// A game that runs until it is stopped, in a folder of its own with its own user folders.
class InstanceGame {
public:
    InstanceGame() : root(fs::temp_directory_path() / ("vela-instance-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(root / "game" / "obj");
        fs::create_directories(root / "game" / "save");
        fs::create_directories(root / "runtime");
        vela::tools::AssemblyResult script =
            vela::tools::assemble("loop: int 10\ncmd wait\nlab loop\ncmd goto\n", "corvaHDtrial");
        std::ofstream(root / "game" / "obj" / "corvaHDtrial.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(script.code.data()), static_cast<std::streamsize>(script.code.size()));
    }
    ~InstanceGame() {
        for (const std::string& pid : started) ::kill(static_cast<pid_t>(std::atoi(pid.c_str())), SIGKILL);  // any left running
        fs::remove_all(root);
    }

    std::string command(const std::string& options, const std::string& name) const {
        return "XDG_DATA_HOME='" + (root / "data").string() + "' XDG_CONFIG_HOME='" + (root / "config").string() +
               "' XDG_RUNTIME_DIR='" + (root / "runtime").string() + "' '" +
               (fs::path(VELA_BINARY_DIR) / "vela").string() + "' --game '" + (root / "game").string() +
               "' --headless " + options + " > '" + (root / (name + ".out")).string() + "' 2>&1";
    }

    // Starts a copy in the background that runs on its own clock; returns once its game runs.
    void startInBackground(const std::string& name) {
        fs::path pidFile = root / (name + ".pid");
        int shell = std::system(("sh -c \"" + command("--run-ms 60000", name) + " & echo \\$! > '" + pidFile.string() + "'\"").c_str());
        ASSERT_EQ(shell, 0) << "the copy could not be started";
        started.push_back(readFile(pidFile).substr(0, readFile(pidFile).find('\n')));
        int games = ++gamesStarted;
        waitFor([&] { return logEntries("ゲームを開始します") >= games; });
    }

    // Runs a copy to its end and returns its exit code.
    int run(const std::string& options, const std::string& name) const {
        fs::path status = root / (name + ".status");
        if (std::system((command(options, name) + "; echo $? > '" + status.string() + "'").c_str()) != 0) return -1;
        return std::atoi(readFile(status).c_str());
    }

    void kill(size_t copy) {
        EXPECT_EQ(std::system(("kill -9 " + started[copy]).c_str()), 0) << "the copy had ended before";
        waitFor([&] { return std::system(("kill -0 " + started[copy] + " 2>/dev/null").c_str()) != 0; });
    }

    int logEntries(const char* utf8) const {
        std::string log = vela::platform::cp932ToUtf8(readFile(root / "game" / "save" / "vela_error.log"));
        int count = 0;
        for (size_t at = log.find(utf8); at != std::string::npos; at = log.find(utf8, at + 1)) ++count;
        return count;
    }

    template <class Condition>
    static void waitFor(Condition condition) {
        auto until = std::chrono::steady_clock::now() + kStartWait;
        while (!condition() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(condition()) << "waited in vain";
    }

    std::string output(const std::string& name) const { return readFile(root / (name + ".out")); }

    fs::path root;
    std::vector<std::string> started;
    int gamesStarted = 0;
};

TEST(SingleInstance, ASecondCopyBringsTheFirstToTheFrontAndEndsWithCode1) {
    InstanceGame game;
    game.startInBackground("first");
    EXPECT_EQ(game.run("--virtual-clock --run-ms 100", "second"), 1) << game.output("second");
    InstanceGame::waitFor([&] { return game.output("first").find("brought to the front") != std::string::npos; });
    EXPECT_EQ(game.logEntries("ゲームを開始します"), 1) << "the second copy went no further than the lock";

    EXPECT_EQ(game.run("--virtual-clock --run-ms 100 -w", "beside"), 0) << game.output("beside");
    EXPECT_EQ(game.logEntries("ゲームを開始します"), 2);
    EXPECT_EQ(game.output("first").find("brought to the front", game.output("first").find("brought to the front") + 1),
              std::string::npos)
        << "a copy started with -w asks nothing of the first";
}

TEST(SingleInstance, AKilledCopyBlocksNothingAndTheNextStartWarnsWithTheDefaults) {
    InstanceGame game;
    game.startInBackground("first");
    game.kill(0);
    fs::path config = game.root / "data" / "Tolvar" / "VELA" / "corvaHDtrial.cfg";
    EXPECT_TRUE(readFile(config).starts_with(vela::platform::utf8ToCp932("! 実行中です").value()));

    EXPECT_EQ(game.run("--virtual-clock --run-ms 100", "next"), 0) << game.output("next");
    EXPECT_NE(game.output("next").find("[起動時の情報] 前回正常終了しませんでした"), std::string::npos) << game.output("next");
    EXPECT_TRUE(readFile(config).starts_with(vela::platform::utf8ToCp932("# 残念ですが").value()));
    EXPECT_EQ(game.run("--virtual-clock --run-ms 100", "after"), 0);
    EXPECT_EQ(game.output("after").find("起動時の情報"), std::string::npos) << "a normal end warns no more";
}

}  // namespace
