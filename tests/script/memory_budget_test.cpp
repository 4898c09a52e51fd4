// A game that asks for more memory than the budget gets a script error naming the request,
// and the engine ends it the normal way, whatever kind of memory it asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "script_harness.h"
#include "test_files.h"

namespace vela::testing {
namespace {

constexpr int64_t kTestBudget = int64_t{256} << 20;

// `count` copies of the lines, each with {} replaced by its number from 1.
std::string repeated(int count, const std::string& lines) {
    std::string all;
    for (int i = 1; i <= count; ++i) {
        std::string copy = lines;
        for (size_t at = copy.find("{}"); at != std::string::npos; at = copy.find("{}")) {
            copy.replace(at, 2, std::to_string(i));
        }
        all += copy;
    }
    return all;
}

// s = "x", doubled 20 times: a string of 1 MiB.
const std::string kMebibyteString = "var 1\nstr \"x\"\nop =\nop ;\n" + repeated(20, "var 1\nvar 1\nop +=\nop ;\n");

struct BudgetCase {
    const char* name;
    std::string source;
    const char* request;  // what the error names
};

class MemoryBudgetHit : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(MemoryBudgetHit, IsTheCommandsScriptErrorAndTheGameEndsNormally) {
    ScriptHarness h;
    h.engine.memory.limit = kTestBudget;
    // 80 bytes whose header claims an FD picture of 16384 x 4096 pixels of 24 bits.
    std::string lying = {'F', 'D', 24, 0, 0x00, 0x40, 0x00, 0x10};
    lying.resize(80, '\x55');
    std::ofstream(h.gameFolder / "lying.bmp", std::ios::binary) << lying;
    // A file larger than the whole budget (sparse: it takes no disk).
    std::ofstream(h.gameFolder / "big.dat", std::ios::binary).close();
    std::filesystem::resize_file(h.gameFolder / "big.dat", static_cast<uintmax_t>(kTestBudget) + 1);
    h.addScript("corvaHDtrial", GetParam().source + "cmd end\n");
    h.playGame();
    ASSERT_FALSE(h.boxes().empty());
    const ScriptHarness::Box box = h.boxes().front();
    EXPECT_NE(box.text.find("メモリが足りません"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(GetParam().request), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("上限256MiB"), std::string::npos) << box.text;
    // A background load may tell of its own refusal too (its decode's memory), never of more.
    for (const ScriptHarness::Box& shown : h.boxes()) EXPECT_NE(shown.text.find("メモリが足りません"), std::string::npos) << shown.text;
    EXPECT_EQ(h.engine.shell.quitState, 2);
    EXPECT_TRUE(h.engine.shell.releaseDone);
    EXPECT_EQ(h.engine.memory.held.load(), 0) << "everything counted is given back at the end";
    std::string log = readFile(h.gameFolder / "save" / "vela_error.log");
    EXPECT_NE(log.find(ScriptHarness::cp932("ゲームを終了しました")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MemoryBudgetHit,
    ::testing::Values(
        // 300 arrays of 16,777,216 slots: 128 MiB each.
        BudgetCase{"arrays", repeated(300, "var {}\nint 16777216\ncmd dim\n"), "dim 16777216"},
        // A string of 1 MiB copied into 1000 elements.
        BudgetCase{"strings",
                   kMebibyteString + "var 2\nint 1001\ncmd dim\n" +
                       repeated(1000, "int {}\nvar 2\nvar 1\nop =\nop ;\n"),
                   "string"},
        // Frames of 4096 x 4096 pixels of 32 bits: 64 MiB each.
        BudgetCase{"frames", repeated(8, "var {}\nint 4096\nint 4096\nint 32\nint 2\ncmd frame\nop =\nop ;\n"), "frame 4096x4096 32"},
        // Background loads into frames of the picture's size, which its header claims.
        BudgetCase{"background_loads",
                   repeated(8, "var {}\nint -1\nint 0\nint 0\nstr \"lying\"\nint 0\nint 0\nint 2\ncmd bmpload2\nop =\nop ;\n"),
                   "frame 16384x4096 24"},
        BudgetCase{"file", "var 1\nstr \"big.dat\"\ncmd fget\nop =\nop ;\n", "file big.dat"},
        BudgetCase{"value_cells", "int 16000000\ncmd varpool\n", "varpool"}),
    CaseName());

TEST(MemoryBudget, GivesBackWhatTheScriptsLetGo) {
    ScriptHarness h;
    h.engine.memory.limit = kTestBudget;
    // Each array and frame alone fits; made and let go of again and again, they always fit.
    h.run(kMebibyteString + repeated(4,
                                     "var 2\nint 16777216\ncmd dim\nvar 2\nint 1\ncmd dim\n"
                                     "int 4096\nint 4096\nint 32\nint 2\ncmd frame\ncmd killframe\n"
                                     "var 3\nvar 1\nop =\nop ;\n") +
          "cmd end\n");
    for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
}  // namespace vela::testing
