// The interpreter loop: instructions, calls, and what broken byte code reports.
#include <gtest/gtest.h>

#include "script/interpreter.h"
#include "script_harness.h"

namespace vela::testing {

// Runs hand-made byte code and checks how the interpreter moves through it: which values
// instructions push, when runTask gives control back, how calls build frames, and what broken code
// reports. Tests that watch single steps call runTask themselves, while the others let the harness
// run the script to its end or to its error. Here three raw bytes push 2 and 3 and add them, and
// the sum reaches the command as 5.
TEST(Interpreter, SmallConstantsAddedReachTheCommand) {
    ScriptHarness h;
    h.run(".byte 0xD2, 0xD3, 0x89\ncmd int\ncmd end\n");
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackInt(0), 5);
}

TEST(Interpreter, EveryOperandWidthPushesItsValue) {
    ScriptHarness h;
    // The 8-bit and 16-bit operands are read unsigned, so 200 and 60000 stay positive, while the
    // 32-bit one keeps its sign.
    h.run("int.8 200\nint.16 60000\nint.32 -5\nint.1 4\nreal 0.25\nvoid\nlab.16 300\nvar.8 9\ncmd end\n");
    ASSERT_EQ(h.stackDepth(), 8);
    // A variable is pushed as its number and is not replaced by its value.
    EXPECT_EQ(h.stackValue(0)->type, VT_VARIABLE);
    EXPECT_EQ(h.stackValue(0)->integer, 9);
    EXPECT_EQ(h.stackValue(1)->type, VT_LABEL);
    EXPECT_EQ(h.stackValue(1)->integer, 300);
    EXPECT_EQ(h.stackValue(2)->type, VT_VOID);
    EXPECT_FLOAT_EQ(h.stackReal(3), 0.25f);
    EXPECT_EQ(h.stackInt(4), 4);
    EXPECT_EQ(h.stackInt(5), -5);
    EXPECT_EQ(h.stackInt(6), 60000);
    EXPECT_EQ(h.stackInt(7), 200);
}

TEST(Interpreter, CommandLeavesTheTaskAndSavesThePosition) {
    ScriptHarness h;
    ScriptTask& task = h.startTask("main", "int 1\nint 2\ncmd int\nint 3\ncmd end\n");
    EXPECT_FALSE(runTask(h.engine, task));
    EXPECT_EQ(task.top, 2) << "nothing after the command ran";
    EXPECT_EQ(task.code.pos, 4) << "after D1 D2 25 20";
    // The second call resumes at the saved position, pushes the 3 and reaches `cmd end`, for which
    // runTask returns true.
    EXPECT_TRUE(runTask(h.engine, task));
}

// The caption reads NAME in LINE(POS:SCRIPT). Its line is -1 in these cases, since none of the
// scripts sets one.
struct BadCodeCase {
    const char* name;
    const char* source;
    const char* message;
    const char* caption;
};

class BadCode : public ::testing::TestWithParam<BadCodeCase> {};

TEST_P(BadCode, StopsWithAScriptError) {
    ScriptHarness h;
    h.run(GetParam().source);
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes()[0].text, GetParam().message);
    EXPECT_EQ(h.boxes()[0].caption, GetParam().caption);
    EXPECT_EQ(h.engine.shell.quitState, 2);
}

// A call checks its target at once, and the code size itself is already outside: the call and the
// byte fill offsets 0 to 2, so 3 is refused. A goto is only caught when the next instruction is
// fetched, hence address 5000. A cut operand is reported at the start of its instruction.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCode,
    ::testing::Values(
        BadCodeCase{"invalid_opcode", "int 1\n.byte 0x04\n", "アドレス    1 : おかしな命令「04」を実行しました",
                    "実行時のエラー in -1(2:main)"},
        BadCodeCase{"call_to_the_code_size", "call 3\n.byte 0\n", "未定義ラベルを関数呼び出しに使用しました",
                    "(call) in -1(3:main)"},
        BadCodeCase{"call_before_the_start", "call.32 -1\n", "未定義ラベルを関数呼び出しに使用しました",
                    "(call) in -1(-1:main)"},
        BadCodeCase{"running_off_the_end", "int 1\n", "アドレス    1 : スクリプトの終わりを越えて実行しようとしました",
                    "実行時のエラー in -1(1:main)"},
        BadCodeCase{"operand_cut_by_the_end", "int 1\n.byte 0x00, 0x01\n",
                    "アドレス    1 : スクリプトの終わりを越えて実行しようとしました", "実行時のエラー in -1(1:main)"},
        BadCodeCase{"goto_outside", "lab 5000\ncmd goto\n", "アドレス 5000 : スクリプトの終わりを越えて実行しようとしました",
                    "実行時のエラー in -1(5000:main)"},
        BadCodeCase{"stack_full", "loop: int 1\nlab loop\ncmd goto\n", "パラメータスタックが一杯です(最大2048個)",
                    "実行時のエラー in -1(0:main)"},
        BadCodeCase{"unassigned_command", "cmd 0x30\n", "未定義の命令(0x030)を実行しました",
                    "実行時のエラー in -1(2:main)"}),
    CaseName());

TEST(Interpreter, TheLastNestedCallIsRefused) {
    ScriptHarness h;
    ScriptTask& task = h.run("f: call f\ncmd end\n");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "パラメータスタックレベルを超えました\n不当な再帰呼び出しと思われます");
    // The main frame counts too, so 255 calls succeed and the 256th is refused.
    EXPECT_EQ(task.frameCount, 256);
    EXPECT_EQ(task.returnDepth, 255) << "nothing is pushed for the refused call";
}

TEST(Interpreter, CallToTheStartMakesANewFrame) {
    ScriptHarness h;
    ScriptTask& task = h.startTask("main", "cmd retaddr\ncall 0\n");
    // The three steps are retaddr, the call, and retaddr again inside the new frame; a call also
    // gives control back.
    for (int step = 0; step < 3; ++step) runTask(h.engine, task);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(task.frameCount, 2);
    EXPECT_EQ(task.frameBases[1], 1) << "the callee's frame begins above what the caller pushed";
    ASSERT_EQ(task.top, 2);
    EXPECT_EQ(task.stack[1]->type, VT_LABEL);
    EXPECT_EQ(task.stack[1]->integer, 4) << "the return address follows the call";
    EXPECT_EQ(task.stack[0]->type, VT_INT) << "no function was active the first time";
}

TEST(Interpreter, ErrorInAnOperatorShowsThePositionOfTheLastCommand) {
    ScriptHarness h;
    h.run("cmd taskid\nop ;\nint 1\nlab 0\nop +\n");
    // The first box is the warning from `op ;` about the unassigned task id. The second is the
    // error of +, whose caption still shows position 2, just behind `cmd taskid`.
    ASSERT_GE(h.boxes().size(), 2u);
    EXPECT_EQ(h.boxes()[1].caption, "演算(+)エラー in -1(2:main)");
}

}  // namespace vela::testing
