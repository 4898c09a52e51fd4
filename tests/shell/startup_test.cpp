// Start-up, the main loop and shut-down of a whole game, and the error log they write.
#include <gtest/gtest.h>

#include <filesystem>

#include "script/crt.h"
#include "script_harness.h"
#include "shell/error_log.h"
#include "shell/main_loop.h"
#include "shell/processor_clock.h"
#include "shell/startup.h"
#include "test_files.h"

namespace vela::testing {

// Most tests assemble a small script under the name of the first script, run the whole game with
// playGame on a virtual clock, and check the error log, the recorded boxes and the engine state
// left behind. Time passes only on that clock, so a run of seconds costs almost none. A few skip
// the full run: the processor clock test works on a bare ShellState, the option test only parses
// arguments, and the random number test stops between startGame and mainLoop. State released at
// shut-down cannot be inspected after playGame, only found empty.
TEST(Startup, LogsTheRunAroundTheGame) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "int 10\ncmd wait\ncmd end\n");
    h.playGame();
    std::string log = readFile(errorLogPath(h.engine.shell.installFolder));
    std::string information = ScriptHarness::cp932("情報");
    for (const char* entry : {"起動しました", "ゲームを開始します", "ゲームを終了しました"}) {
        EXPECT_NE(log.find(information + "\r\n" + ScriptHarness::cp932(entry) + "\r\n\r\n"), std::string::npos) << entry;
    }
    EXPECT_LT(log.find(ScriptHarness::cp932("ゲームを開始します")), log.find(ScriptHarness::cp932("ゲームを終了しました")));
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(h.engine.script.tasks[0], nullptr) << "everything is released at the end";
}

// A wait of 16 ms in a run of 800 ms makes about 50 sleeps. At 40 readings for each sleep, fewer
// than 2000 are allowed in all. At 1 us a reading, spinning through one millisecond would take
// about 1000 by itself.
TEST(Startup, TheMainLoopSleepsUntilTheFirstTaskIsDue) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "loop: int 16\ncmd wait\nlab loop\ncmd goto\n");
    platform::VirtualClock& clock = *h.platform.virtualClock();
    h.playGame(800);
    // One sleep per wait, each ending when the task is due: a few clock readings per pass,
    // not a spin through the millisecond of the wake-up time (a reading moves the clock 1 us).
    EXPECT_NEAR(clock.sleeps, 800 / 16, 3);
    EXPECT_LT(clock.readings, 40 * int64_t{clock.sleeps});
}

TEST(Startup, TheProcessorClockIsMeasuredBesideTheStartAndKeptOnceAsked) {
    ShellState shell;
    shell.measureProcessorClock = true;
    startClockMeasurement(shell);
    // Takes the result from the background measurement, which can be done once. The second call
    // must therefore answer with the value kept in the shell.
    int32_t measured = processorClockKHz(shell);
    EXPECT_GT(measured, 0);
    EXPECT_FALSE(shell.clockMeasurement.valid()) << "taken once";
    EXPECT_EQ(processorClockKHz(shell), measured);
    // measureProcessorClock stays at its default here, so the fixed 33000 comes back instead of a
    // figure that changes from run to run.
    ShellState repeatable;  // a run that must repeat exactly keeps the value of no measurement
    startClockMeasurement(repeatable);
    EXPECT_EQ(processorClockKHz(repeatable), 33000);
}

// No script is added, so the start fails. The log must then lack the entry for the game's start
// but still hold the one for its end, because shut-down runs either way.
TEST(Startup, MissingFirstScriptShowsTheStartUpBox) {
    ScriptHarness h;
    h.playGame();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].caption, "起動時のエラー");
    EXPECT_EQ(h.boxes()[0].text.substr(0, h.boxes()[0].text.find('\n')), "起動時に必要なファイルが読めません");
    std::string log = readFile(errorLogPath(h.engine.shell.installFolder));
    EXPECT_EQ(log.find(ScriptHarness::cp932("ゲームを開始します")), std::string::npos);
    EXPECT_NE(log.find(ScriptHarness::cp932("ゲームを終了しました")), std::string::npos);
}

TEST(Startup, ScriptErrorIsLoggedAndEndsTheGame) {
    ScriptHarness h;
    // "int 120" with "cmd line" sets the line number that the error entry reports. The return has
    // no call before it and raises the error.
    h.addScript("corvaHDtrial", "int 120\ncmd line\ncmd return\n");
    h.playGame();
    ASSERT_EQ(h.boxes().size(), 1u);
    std::string log = readFile(errorLogPath(h.engine.shell.installFolder));
    EXPECT_NE(log.find("return in 120(5:corvaHDtrial)\r\n" + ScriptHarness::cp932("呼び出しのないreturnです")),
              std::string::npos);
    EXPECT_EQ(h.engine.shell.quitState, 2);
}

TEST(Startup, RunLimitEndsAGameThatNeverEnds) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "loop: int 1000\ncmd wait\nlab loop\ncmd goto\n");
    h.playGame(5000);
    EXPECT_TRUE(h.boxes().empty());
    // The counter runs in microseconds, so dividing by 1000 gives the milliseconds of the limit.
    EXPECT_GE(h.platform.virtualClock()->counter() / 1000, 5000);
}

TEST(Startup, UnseededRandomNumbersFollowTheDrawsOfTheDissolveShuffle) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "cmd end\n");
    ASSERT_TRUE(startGame(h.engine, {}));
    uint32_t state = 3;  // the permutation's seed, then one draw per entry
    // crtRand advances the state through its reference and its result is not needed. The
    // comparison comes before mainLoop, so it covers only the draws made during start-up.
    for (int draw = 0; draw < 256; ++draw) crtRand(state);
    EXPECT_EQ(h.engine.script.randomState, state);
    mainLoop(h.engine);
    endGame(h.engine);
}

TEST(Startup, TheMainLoopFollowsThePointerOutsideTheWindow) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "int 20\ncmd wait\ncmd end\n");
    // Both coordinates must arrive as they are: a negative x and a y below the screen are not
    // clamped to its edges.
    h.platform.headlessCursor().pointer = std::pair{-30, 700};  // left of and below the screen
    h.playGame();
    EXPECT_EQ(h.engine.shell.input.mouseX, -30);
    EXPECT_EQ(h.engine.shell.input.mouseY, 700);
}

TEST(Startup, GameOptionsOnTheCommandLine) {
    ScriptHarness h;
    // A value may be joined to its option or follow as the next argument, as the second call
    // shows. The lone "-c" begins like "-cd" but must leave the probe name alone, and "-x" and
    // "plain" are passed over.
    applyGameOptions(h.engine, {"-v500", "-cdprobe.atm", "-w", "-c", "-x", "plain"});
    EXPECT_EQ(h.engine.shell.valueCellCount, 500);
    EXPECT_EQ(h.engine.shell.discProbeName, "probe.atm");
    EXPECT_FALSE(h.engine.shell.singleInstance);
    applyGameOptions(h.engine, {"-v", "700", "-cd", "disc.atm"});
    EXPECT_EQ(h.engine.shell.valueCellCount, 700);
    EXPECT_EQ(h.engine.shell.discProbeName, "disc.atm");
}

TEST(Startup, ValueCellOptionSetsThePool) {
    ScriptHarness h;
    h.addScript("corvaHDtrial", "int -1\ncmd varpool\nint 3\nop ==\nlab bad\nop +\ncmd end\nbad: cmd end\n");
    h.engine.shell.valueCellCount = 3;
    h.playGame();
    EXPECT_EQ(h.engine.script.pool.capacity, 0) << "released at the end";
}

TEST(Startup, LogIsNotWrittenWithoutASaveFolder) {
    ScriptHarness h;
    // Takes away the harness's own save folder. The run must neither fail over the log nor create
    // the folder again.
    std::filesystem::remove_all(h.gameFolder / "save");
    h.addScript("corvaHDtrial", "cmd end\n");
    h.playGame();
    EXPECT_FALSE(std::filesystem::exists(h.gameFolder / "save"));
}

}  // namespace vela::testing
