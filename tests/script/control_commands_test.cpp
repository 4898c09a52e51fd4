// The control commands: jumps, functions and their arguments, arrays, globals, exec and the
// task queries.
#include <gtest/gtest.h>

#include "script_harness.h"

namespace vela::testing {

// Runs short assembled scripts, each in a fresh ScriptHarness, and compares the stack, the
// variables and the message boxes they leave. Stack checks count from the top, so index 0 is the
// value pushed last. Two tables come first: one shows which conditions take a jump, the other
// which text and error name a failing command reports. The single tests after them follow state
// across several commands, such as arguments, references, array shapes, frames and the variable
// pool.
struct JumpCase {
    const char* name;
    const char* condition;
    const char* command;
    bool jumps;
};

class ConditionalJumps : public ::testing::TestWithParam<JumpCase> {};

// The script pushes 1 when it falls through and 2 when it jumps.
TEST_P(ConditionalJumps, JumpOnlyOnTheirIntegers) {
    ScriptHarness h;
    // The label is pushed before the condition, so the command finds the condition on top of the
    // stack and its target just under it.
    h.run(std::string("lab yes\n") + GetParam().condition + "\ncmd " + GetParam().command +
          "\nint 1\ncmd end\nyes: int 2\ncmd end\n");
    // A condition that is not an integer is no error: the command falls through without a box.
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(h.stackInt(0), GetParam().jumps ? 2 : 1);
}

// ifgoto jumps on the integer 0, nifgoto on a non-zero integer such as -1. A real 0 does not count
// as the integer 0, so ifgoto falls through on it.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionalJumps,
                         ::testing::Values(JumpCase{"ifgoto_0", "int 0", "ifgoto", true},
                                           JumpCase{"ifgoto_1", "int 1", "ifgoto", false},
                                           JumpCase{"ifgoto_real_0", "real 0", "ifgoto", false},
                                           JumpCase{"ifgoto_string", "str \"\"", "ifgoto", false},
                                           JumpCase{"nifgoto_minus_1", "int -1", "nifgoto", true},
                                           JumpCase{"nifgoto_0", "int 0", "nifgoto", false}),
                         CaseName());

// errorName is the part of the box's caption that names the failing command, so a case does not
// depend on the line and position that follow it.
struct ControlErrorCase {
    const char* name;
    const char* source;
    const char* message;
    const char* errorName;
};

class ControlErrors : public ::testing::TestWithParam<ControlErrorCase> {};

TEST_P(ControlErrors, Report) {
    ScriptHarness h;
    h.run(GetParam().source);
    // This must stop the test, because the next lines index box 0. Only that first box is
    // compared; a source may cause more after it.
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes()[0].text, GetParam().message);
    EXPECT_EQ(h.boxes()[0].errorName(), GetParam().errorName);
}

// The two script-loading cases share one text and differ only in the number in their error name:
// (1) for exec, (2) for task. In arg_without_destination variable 1 has three elements, so the 9
// pushed before it is an index outside 0 to 2 and arg has nowhere to store.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlErrors,
    ::testing::Values(
        ControlErrorCase{"return_without_call", "cmd return\n", "呼び出しのないreturnです", "return"},
        ControlErrorCase{"goto_a_number", "int 3\ncmd goto\n", "パラメータが変です", "goto"},
        ControlErrorCase{"ifgoto_without_label", "int 3\nint 0\ncmd ifgoto\n", "パラメータがありません", "ifgoto"},
        ControlErrorCase{"ifgoto_negative", "lab.32 -4\nint 0\ncmd ifgoto\n", "飛び先がありません", "ifgoto"},
        ControlErrorCase{"nifgoto_negative", "lab.32 -4\nint 1\ncmd nifgoto\n", "飛び先がありません", "nifgoto"},
        ControlErrorCase{"global_of_a_value", "int 3\ncmd global\n", "変数名ではありません", "global"},
        ControlErrorCase{"global_of_nothing", "cmd global\n", "変数名がありません", "global"},
        ControlErrorCase{"arg_without_destination", "var 1\nint 3\ncmd dim\nint 7\nint 9\nvar 1\ncmd arg\n", "代入先が変数になっていません",
                         "引数代入エラー"},
        ControlErrorCase{"exec_of_a_missing_script", "str \"nothing\"\ncmd exec\n",
                         "実行用ファイル(nothing)が読めませんでした\nインストールしたフォルダに異常がないか\n"
                         "またはＣＤに異常がないか\n確認し直してみてください",
                         "ファイル実行(1)"},
        ControlErrorCase{"task_of_a_missing_script", "var 1\nstr \"nothing\"\ncmd task\n",
                         "実行用ファイル(nothing)が読めませんでした\nインストールしたフォルダに異常がないか\n"
                         "またはＣＤに異常がないか\n確認し直してみてください",
                         "ファイル実行(2)"},
        ControlErrorCase{"unassigned_id", "cmd 0x04\n", "未定義の命令(0x004)を実行しました", "実行時のエラー"},
        ControlErrorCase{"huge_array", "var 1\nint 100000000\ncmd dim\n", "配列が大きすぎます(要素数:100000000)", "dim"}),
    CaseName());

// With 10 and 20 pushed, argc gives 2, arg takes the 20, argc then gives 1 and the next arg takes
// the 10. So arg consumes the caller's values from the top down, and argc counts those still
// waiting.
TEST(ControlCommands, FunctionArgumentsArriveLastFirst) {
    ScriptHarness h;
    h.run(".var first 1\n.var second 2\n.var before 3\n.var between 4\n"
          "int 10\nint 20\ncall f\ncmd end\n"
          "f: var before\ncmd argc\nop =\nvar first\ncmd arg\n"
          "var between\ncmd argc\nop =\nvar second\ncmd arg\ncmd return\n");
    // The streamed text is evaluated only when the check fails, and in that case box 0 exists.
    EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
    EXPECT_EQ(h.variableInt(1), 20);
    EXPECT_EQ(h.variableInt(2), 10);
    EXPECT_EQ(h.variableInt(3), 2);
    EXPECT_EQ(h.variableInt(4), 1);
    // Both arguments were consumed, so the return leaves nothing behind for the caller.
    EXPECT_EQ(h.stackDepth(), 0);
}

TEST(ControlCommands, ArgrefWritesThroughUntilUnref) {
    ScriptHarness h;
    // a[1] is passed by reference to f, which assigns 5 to it, unrefs, then assigns 9.
    h.run(".var a 1\n.var r 2\n"
          "var a\nint 3\ncmd dim\n"
          "int 1\nvar a\nint 0\nop =\nop ;\n"
          "int 1\nvar a\ncall f\ncmd end\n"
          "f: var r\ncmd argref\n"
          "var r\nint 5\nop =\nop ;\n"
          "var r\ncmd unref\n"
          "var r\nint 9\nop =\nop ;\n"
          "cmd return\n");
    EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
    // The element index is pushed before the variable, here and in the script. The 5 went through
    // r into a[1]; after unref the 9 stayed in r itself and a[1] kept its 5.
    EXPECT_EQ(h.variableInt(1, 1), 5);
    EXPECT_EQ(h.variableInt(2), 9);
}

TEST(ControlCommands, ArgrefOfTheElementALocalAlreadyReachesLeavesItAlone) {
    ScriptHarness h;
    // r (a variable of the task, which f's frame shares) refers to the empty y after the first
    // call; in the second, r leads to y itself, which must not be made to refer to itself.
    h.run(".var r 2\n.var y 3\n"
          "var y\ncall f\nvar y\ncall f\ncmd end\n"
          "f: var r\ncmd argref\ncmd return\n");
    EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
    // An empty variable has no value at all, which the harness gives as a null pointer.
    EXPECT_EQ(h.variable(3), nullptr) << "y stays empty";
    ASSERT_NE(h.variable(2), nullptr);
    // r still holds its reference after f has returned, since it belongs to the task and not to
    // the frame.
    EXPECT_EQ(typeOf(h.variable(2)), VT_REFERENCE);
}

// r is bound to a[1] while a has three elements, and a is then dimensioned to eight. The old
// reference must not write into the new shape, so the assignment through r reports the same text
// as one with no variable as its destination.
TEST(ControlCommands, ReferenceIntoAReshapedArrayReachesNothing) {
    ScriptHarness h;
    h.run(".var a 1\n.var r 2\n"
          "var a\nint 3\ncmd dim\n"
          "int 1\nvar a\ncall f\ncmd end\n"
          "f: var r\ncmd argref\n"
          "var a\nint 8\ncmd dim\n"
          "var r\nint 5\nop =\nop ;\n"
          "cmd return\n");
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes()[0].text, "代入先が変数になっていません");
}

// The array is filled with 10 to 14, cut to three elements and grown back to five. Elements 0 to 2
// survive both changes, while 3 and 4 come back empty and not as the old 13 and 14.
TEST(ControlCommands, DimKeepsWhatFitsAndReleasesTheRest) {
    ScriptHarness h(64);
    std::string fill;
    // Each round pushes the index, the variable and the value, then assigns: for i = 2 this stores
    // 12 in element 2.
    for (int i = 0; i < 5; ++i) fill += "int " + std::to_string(i) + "\nvar 1\nint " + std::to_string(10 + i) + "\nop =\nop ;\n";
    ScriptTask& task = h.run("var 1\nint 5\ncmd dim\n" + fill +
                             "var 1\nint 3\ncmd dim\nvar 1\nint 5\ncmd dim\ncmd end\n");
    const VarRecord* a = recordOf(task.locals, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->elements.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.variableInt(1, i), 10 + i);
    EXPECT_EQ(a->elements[3], nullptr);
    EXPECT_EQ(a->elements[4], nullptr);
    // The three kept values are the only cells in use besides none on the stack.
    EXPECT_EQ(h.freeCellCount(), 64 - 3);
}

// The dimensions pushed are 2 and -3. dimsize 0 reads the one pushed last and gives 3, so the sign
// is dropped; dimsize 1 gives 2, and dimsize 2 gives -1 because there is no third dimension. The
// old scalar 7 is found at indices 0, 0.
TEST(ControlCommands, ScalarBecomesTheFirstElementOfATwoDimensionalArray) {
    ScriptHarness h;
    h.run("var 1\nint 7\nop =\nop ;\n"
          "var 1\nint 2\nint -3\ncmd dim\n"
          "var 1\nint 0\ncmd dimsize\nvar 1\nint 1\ncmd dimsize\nvar 1\nint 2\ncmd dimsize\n"
          "int 0\nint 0\nvar 1\ncmd int\ncmd end\n");
    EXPECT_EQ(h.stackInt(0), 7);
    EXPECT_EQ(h.stackInt(1), -1);
    EXPECT_EQ(h.stackInt(2), 2);
    EXPECT_EQ(h.stackInt(3), 3);
}

TEST(ControlCommands, GlobalTwiceMakesOneRecordAndLocalsTakePrecedence) {
    ScriptHarness h;
    h.run("var 3\ncmd global\nvar 3\ncmd global\nvar 3\nint 1\nop =\nop ;\ncmd end\n");
    // The second `cmd global` finds the record of variable 3 and adds none.
    EXPECT_EQ(h.engine.script.globals.count, 1);
    EXPECT_EQ(h.variableInt(3), 1);
}

// An argument of -1 to line, or 0 to filename and tasktext, is a query that pushes a result. Any
// other argument used here sets the value and pushes nothing, so thirteen pushed or queried steps
// leave just nine results, checked below from the last to the first.
TEST(ControlCommands, TaskQueriesAndTexts) {
    ScriptHarness h;
    h.run("cmd taskid\nint -1\ncmd line\nint 120\ncmd line\nint -1\ncmd line\n"
          "int 0\ncmd filename\nstr \"renamed\"\ncmd filename\nint 0\ncmd filename\n"
          "int 0\ncmd tasktext\nstr \"note\"\ncmd tasktext\nint 0\ncmd tasktext\n"
          "int -1\ncmd varpool\ncmd retaddr\ncmd end\n");
    EXPECT_EQ(h.stackInt(0), 0) << "retaddr with no active function";
    EXPECT_EQ(h.stackInt(1), kDefaultPoolCapacity);
    EXPECT_EQ(h.stackString(2), "note");
    EXPECT_EQ(h.stackInt(3), -1) << "no user text yet";
    EXPECT_EQ(h.stackString(4), "renamed");
    EXPECT_EQ(h.stackString(5), "main");
    EXPECT_EQ(h.stackInt(6), 120);
    EXPECT_EQ(h.stackInt(7), -1) << "the line after loading";
    EXPECT_EQ(h.stackInt(8), 0);
}

TEST(ControlCommands, LineShowsInTheErrorCaption) {
    ScriptHarness h;
    h.run("int 120\ncmd line\ncmd return\n");
    ASSERT_FALSE(h.boxes().empty());
    // The caption is built from the command, the line set by `cmd line`, the code position and the
    // script name. Without the `cmd line` the 120 would be -1.
    EXPECT_EQ(h.boxes()[0].caption, "return in 120(5:main)");
}

TEST(ControlCommands, ExecStartsTheOtherScriptWithEmptyState) {
    ScriptHarness h;
    h.addScript("next", "cmd argc\ncmd end\n");
    // The same task object goes on with the other script, so the reference stays usable after
    // exec.
    ScriptTask& task = h.run("var 1\nint 5\nop =\nop ;\nint 9\nstr \"next\"\ncmd exec\n");
    EXPECT_EQ(task.fileName, "next");
    // Local 1 held 5 before exec; its record is gone, not just its value.
    EXPECT_EQ(recordOf(task.locals, 1), nullptr);
    ASSERT_EQ(h.stackDepth(), 1) << "the 9 was released with the old stack";
    EXPECT_EQ(h.stackInt(0), 0);
}

// popframe does not jump: the script goes on behind it inside f, so the 2 after the call is never
// pushed and the 4 is the only value left.
TEST(ControlCommands, PopframeLeavesTheFunctionWithoutReturning) {
    ScriptHarness h;
    ScriptTask& task = h.run("int 1\ncall f\nint 2\ncmd end\nf: int 3\ncmd popframe\nint 4\ncmd end\n");
    EXPECT_EQ(task.frameCount, 1);
    EXPECT_EQ(task.returnDepth, 0);
    ASSERT_EQ(h.stackDepth(), 1) << "the function's values and the caller's frame are gone";
    EXPECT_EQ(h.stackInt(0), 4);
}

// A positive argument replaces the pool, -1 asks for its capacity and -2 for the cells in use.
TEST(ControlCommands, VarpoolMakesANewPool) {
    ScriptHarness h;
    h.run("int 100\ncmd varpool\nint -1\ncmd varpool\nint -2\ncmd varpool\ncmd end\n");
    EXPECT_EQ(h.stackInt(1), 100);
    EXPECT_EQ(h.stackInt(0), 2) << "the two results in use";
}

TEST(ControlCommands, CaptionSetsTheWindowTitle) {
    ScriptHarness h;
    // The integer given to the second `cmd caption` leaves the title as it was.
    h.run("str \"title\"\ncmd caption\nint 5\ncmd caption\ncmd end\n");
    EXPECT_EQ(h.engine.shell.windowTitle, "title");
    EXPECT_EQ(h.platform.headlessWindow().caption, "title");

    // A separate engine keeps the first title out of this check. Of the 300 letters the last 44
    // are dropped.
    ScriptHarness longer;
    longer.run("str \"" + std::string(300, 'a') + "\"\ncmd caption\ncmd end\n");
    EXPECT_EQ(longer.engine.shell.windowTitle, std::string(256, 'a')) << "cut to 256 bytes";
}

}  // namespace vela::testing
