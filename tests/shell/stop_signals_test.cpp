// The player's system can always stop a game: SIGTERM, SIGHUP and Ctrl+C end the vela
// program through the game's normal end, with its last log entry and exit status 0, whether
// the game waits or runs without waiting.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "script_harness.h"
#include "shell/error_log.h"
#include "test_files.h"

extern char** environ;

namespace vela::testing {
namespace {

// A guard against a hang, not a measure of speed: the program is given far longer than it needs.
constexpr auto kPatience = std::chrono::seconds(20);

// Waits a tenth of a second at a time, for ever.
constexpr const char* kWaitsForEver = "again: int 100\ncmd wait\nlab again\ncmd goto\n";
// Jumps back for ever without waiting: only the interpreter's hand-over to the message pump
// lets a signal reach it.
constexpr const char* kNeverWaits = "again: lab again\ncmd goto\n";
// Leaves closing to itself and waits until it is asked to close.
constexpr const char* kClosesWhenAsked =
    "var 1\nint 2\ncmd closemode\nop =\nop ;\nagain: int 100\ncmd wait\nlab again\nint 0\ncmd closemode\ncmd ifgoto\ncmd end\n";

struct StopCase {
    const char* name;
    const char* script;
    std::vector<int> signals;  // sent one after another
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsAGameNormally) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", GetParam().script);
    std::filesystem::path log = errorLogPath(h.gameFolder.string());
    std::string program = std::string(VELA_BINARY_DIR) + "/vela";
    std::string game = h.gameFolder.string();
    std::vector<char*> arguments = {program.data(), const_cast<char*>("--headless"), const_cast<char*>("--game"),
                                    game.data(), nullptr};
    // The user's data, configuration and run-time folders lie inside the game folder, the
    // test's own, so that runs side by side neither meet as copies of one game nor touch the
    // user's.
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + (h.gameFolder / "user-data").string(),
                                            "XDG_CONFIG_HOME=" + (h.gameFolder / "user-config").string(),
                                            "XDG_RUNTIME_DIR=" + h.gameFolder.string()};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).substr(0, 4) != "XDG_") environment.emplace_back(*variable);
    }
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment) environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(), environmentPointers.data()), 0);

    auto deadline = std::chrono::steady_clock::now() + kPatience;
    const std::string started = ScriptHarness::cp932("ゲームを開始します");
    while (readFile(log).find(started) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(readFile(log).find(started), std::string::npos) << "the game did not start";
    for (int signal : GetParam().signals) {
        kill(child, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the game went on after the signals";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readFile(log).find(ScriptHarness::cp932("ゲームを終了しました")), std::string::npos) << readFile(log);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(StopCase{"terminate", kWaitsForEver, {SIGTERM}},
                                           StopCase{"hang_up", kWaitsForEver, {SIGHUP}},
                                           StopCase{"interrupt_twice", kWaitsForEver, {SIGINT, SIGINT}},
                                           StopCase{"terminate_busy", kNeverWaits, {SIGTERM}},
                                           StopCase{"interrupt_twice_busy", kNeverWaits, {SIGINT, SIGINT}},
                                           // The first Ctrl+C is the close request of a game that handles it.
                                           StopCase{"interrupt_asks_the_game", kClosesWhenAsked, {SIGINT}}),
                         CaseName());

}  // namespace
}  // namespace vela::testing
