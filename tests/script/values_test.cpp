// The value pool, the variable readers and the expansion of string constants.
#include <gtest/gtest.h>

#include <vector>

#include "script/arguments.h"
#include "script/value.h"
#include "script_harness.h"

namespace vela::testing {

// A pool of two cells is drained, so the third request returns null and shows a warning box. Once
// `a` is returned, the next request must hand out `a` again: the free list gives back the latest
// return first.
TEST(ValuePool, ExhaustionWarnsOnceAndReturnedCellComesBackFirst) {
    ScriptHarness h(2);
    Value* a = newValue(h.engine);
    Value* b = newValue(h.engine);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->type = b->type = VT_INT;
    EXPECT_EQ(newValue(h.engine), nullptr);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "変数使用数が最大値を超えました");
    EXPECT_EQ(h.boxes()[0].caption, "システムの警告");
    releaseValue(h.engine, a);
    EXPECT_EQ(newValue(h.engine), a);
}

// Three cells are taken and the middle one is returned; the peak must stay at 3 and not drop to
// the two still held.
TEST(ValuePool, PeakCountKeepsCellsThatWereInUse) {
    ScriptHarness h(8);
    Value* cells[3];
    for (Value*& cell : cells) {
        cell = newValue(h.engine);
        cell->type = VT_INT;
    }
    releaseValue(h.engine, cells[1]);
    EXPECT_EQ(peakCellCount(h.engine.script.pool), 3);
}

// The count of free cells that were in use, which lets fused sequences keep their
// temporaries out of the pool, follows the free list through taking, returning, strings, a
// pool made anew smaller and larger, and a script's own work.
TEST(ValuePool, KnowsHowManyFreeCellsWereInUse) {
    ScriptHarness h(16);
    ValuePool& pool = h.engine.script.pool;
    // Recounts by walking the free list, so the running counter `usedFree` is checked against the
    // list itself. A free cell whose type is not VT_UNUSED has been in use before.
    auto countUsedFree = [&] {
        int32_t count = 0;
        for (const Value* cell = pool.freeHead; cell; cell = cell->nextFree) count += cell->type != VT_UNUSED;
        return count;
    };
    std::vector<Value*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(newValue(h.engine));
    // One cell holds a string, so returning a cell that owns text is counted too.
    cells[2]->type = VT_STRING;
    cells[2]->string = makeString(&h.engine.memory, "s");
    for (int i : {4, 2, 0}) releaseValue(h.engine, cells[static_cast<size_t>(i)]);
    // Six of the 16 cells were taken and three came back, so 13 are free, but just 4, 2 and 0
    // among them were ever in use.
    EXPECT_EQ(pool.usedFree, 3);
    EXPECT_EQ(countUsedFree(), 3);
    makePool(pool, 3);  // smaller: 1, 3 and 5 are in use beyond it or within
    EXPECT_EQ(pool.usedFree, countUsedFree());
    // These pointers date from before the pool shrank to 3, so the test relies on makePool leaving
    // cells in use where they are.
    for (int i : {1, 3, 5}) releaseValue(h.engine, cells[static_cast<size_t>(i)]);
    EXPECT_EQ(pool.usedFree, countUsedFree());
    makePool(pool, 16);  // every cell not in use is free again, those that left the smaller one too
    EXPECT_EQ(h.freeCellCount(), 16);
    // The loop counts `a` from 0 up to 50 and stores a string in `b` on each pass, so numbers and
    // strings keep taking and returning cells. It leaves through `out` once `a < 50` no longer
    // holds.
    h.run("var a\nint 0\nop =\nop ;\nloop: lab out\nvar a\nint 50\nop <\ncmd ifgoto\n"
          "var b\nstr \"x\"\nop =\nop ;\nvar a\nop ++\nop ;\nlab loop\ncmd goto\nout: cmd end\n");
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(pool.usedFree, countUsedFree());
    // Without this check the comparison above could hold trivially, with zero on both sides.
    EXPECT_GT(pool.usedFree, 0);
}

TEST(ValuePool, MakingItAnewKeepsLiveValues) {
    ScriptHarness h(4);
    Value* live = newValue(h.engine);
    live->type = VT_STRING;
    live->string = makeString(&h.engine.memory, "kept");
    makePool(h.engine.script.pool, 100);  // more cells: live ones stay where they are
    EXPECT_EQ(stringText(live->string), "kept");
    EXPECT_EQ(peakCellCount(h.engine.script.pool), 1);
    // The live cell counts towards the new capacity: 1 + 99 = 100, so the request after this loop
    // gets null.
    for (int i = 0; i < 99; ++i) ASSERT_NE(newValue(h.engine), nullptr) << i;
    EXPECT_EQ(newValue(h.engine), nullptr);
    releaseValue(h.engine, live);
}

// Two cells serve `int 1` and `int 2`; the third push finds none, yet the stack still grows to 3
// with a null entry on top. The depth is asserted first because stackValue also returns null for a
// position outside the stack.
TEST(ValuePool, ExhaustedPushLeavesAnEmptyEntry) {
    ScriptHarness h(2);
    h.run("int 1\nint 2\nint 3\ncmd end\n");
    ASSERT_EQ(h.stackDepth(), 3);
    EXPECT_EQ(h.stackValue(0), nullptr);
    EXPECT_EQ(h.stackInt(1), 2);
    EXPECT_EQ(h.boxes().at(0).text, "変数使用数が最大値を超えました");
}

// Scripts that stop with one fatal error from a reader; the message names what went wrong.
struct ReaderErrorCase {
    // CaseName turns this into the test's name, with spaces and punctuation becoming '_', so names
    // must still differ after that replacement.
    const char* name;
    const char* source;
    // The whole text of the first box, in UTF-8, since boxes() converts from code page 932.
    const char* message;
};

class ReaderErrors : public ::testing::TestWithParam<ReaderErrorCase> {};

TEST_P(ReaderErrors, ReportTheSpecifiedMessage) {
    ScriptHarness h;
    h.run(GetParam().source);
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes()[0].text, GetParam().message);
    EXPECT_EQ(h.engine.shell.quitState, 2) << "a fatal error ends the game";
}

// Indices are pushed before the variable they apply to: `int 5`, `var 3` reads element 5 of an
// array of 5, whose last index is 4. In the messages the variable id is hexadecimal, while index
// and limit are decimal. A `dim` with size 0 makes a variable that exists but has no value, which
// is reported differently from one that was never named.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderErrors,
    ::testing::Values(
        ReaderErrorCase{"uninitialised", "var 5\nint 0\ncmd dim\nvar 5\ncmd int\n", "未初期化変数(#5[hex])を使用しました"},
        ReaderErrorCase{"unused", "var 0x1f\ncmd int\n", "未使用変数(#1f[hex])を使用しました"},
        ReaderErrorCase{"one dimension, past the end",
                        "var 3\nint 5\ncmd dim\nint 5\nvar 3\ncmd int\n",
                        "配列参照が範囲外です(変数:#3[hex],id:5[d],max:5[d])"},
        ReaderErrorCase{"one dimension, negative", "var 3\nint 5\ncmd dim\nint -1\nvar 3\ncmd int\n",
                        "配列参照が範囲外です(変数:#3[hex],id:-1[d],max:5[d])"},
        // w = 3, 2 rows; column 3 is out of range, so no row index is read (the 7 stays).
        ReaderErrorCase{"two dimensions, column out of range",
                        "var 4\nint 2\nint -3\ncmd dim\nint 7\nint 3\nvar 4\ncmd int\n",
                        "２次配列参照が範囲外です(変数:#4[hex],id:(3,-1)[d],max:(3,2)[d])"},
        ReaderErrorCase{"label as a number", "lab 0\ncmd int\n", "数値化できないパラメータです(ラベルオフセット)"},
        ReaderErrorCase{"void as a number", "void\ncmd int\n", "パラメータがありません"},
        ReaderErrorCase{"no parameter at all", "cmd int\n", "パラメータがたりません"},
        ReaderErrorCase{"dim of a value", "int 1\nint 2\ncmd dim\n", "変数名ではありません"}),
    CaseName());

// A failed read must leave no record behind in either table; otherwise a second read would find a
// variable that nothing had set up.
TEST(Readers, UnknownIdReadIsNotCreated) {
    ScriptHarness h;
    ScriptTask& task = h.run("var 9\ncmd int\n");
    EXPECT_EQ(recordOf(task.locals, 9), nullptr);
    EXPECT_EQ(recordOf(h.engine.script.globals, 9), nullptr);
}

// Passing the variable to `dimsize` is enough to create it. The later read therefore reports it as
// uninitialised, not as unused as in the test for an unknown id.
TEST(Readers, NamingAVariableCreatesALocalScalar) {
    ScriptHarness h;
    ScriptTask& task = h.run("var 6\nint 0\ncmd dimsize\nvar 6\ncmd int\n");
    ASSERT_NE(recordOf(task.locals, 6), nullptr);
    EXPECT_EQ(h.boxes().at(0).text, "未初期化変数(#6[hex])を使用しました");
}

// A string gives its leading digits (12), a real is cut towards zero (-2.7 becomes -2), and an int
// plus a real gives a real. Results stay in push order, so the first one lies deepest, at position
// 2.
TEST(Readers, Conversions) {
    ScriptHarness h;
    h.run("str \"12abc\"\ncmd int\nreal -2.7\ncmd int\nint 3\nreal 0.5\nop +\ncmd end\n");
    EXPECT_EQ(h.stackInt(2), 12);
    EXPECT_EQ(h.stackInt(1), -2);
    EXPECT_FLOAT_EQ(h.stackReal(0), 3.5f);
}

// String constants: the bytes of the expansion for each insertion kind.
struct TemplateCase {
    const char* name;
    const char* source;
    // Raw bytes in code page 932, compared without conversion.
    std::string expected;
};

class Templates : public ::testing::TestWithParam<TemplateCase> {};

// An expansion that went wrong may show a box, so the boxes are checked first and the text of the
// first one explains the failure.
TEST_P(Templates, Expand) {
    ScriptHarness h;
    h.run(GetParam().source);
    ASSERT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
    EXPECT_EQ(h.stackString(0), GetParam().expected);
}

// `{}` inserts stack entries from the top down, so pushing "a" then "b" gives "ba"; `{$n}` inserts
// a variable. The second field is the width, and a negative one pads with zeros after the sign: 42
// at -4 gives "0042", -42 at -5 gives "-0042". A real has six decimals before padding, so 2.25 is
// 8 characters and -10 adds two zeros. In the label case the top entry is the difference 3 - 1,
// hence "(off:2)" comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Templates,
    ::testing::Values(
        TemplateCase{"variable", "var 12\nint 7\nop =\nstr \"x={$12}\"\ncmd end\n", "x=7"},
        TemplateCase{"unknown variable inserts nothing", "str \"[{$40}]\"\ncmd end\n", "[]"},
        TemplateCase{"uninitialised variable", "var 3\nint 0\ncmd dim\nstr \"{$3}\"\ncmd end\n", "[no initialize reg - 3]"},
        TemplateCase{"uninitialised with width inserts nothing", "var 3\nint 0\ncmd dim\nstr \"<{$3,4}>\"\ncmd end\n", "<>"},
        TemplateCase{"zero padded", "int 42\nstr \"{,-4}\"\ncmd end\n", "0042"},
        TemplateCase{"space padded", "int 42\nstr \"{,4}\"\ncmd end\n", "  42"},
        TemplateCase{"negative zero padded", "int -42\nstr \"{,-5}\"\ncmd end\n", "-0042"},
        TemplateCase{"full width", "int 42\nstr \"{,-4,fw}\"\ncmd end\n", "\x82\x4f\x82\x4f\x82\x53\x82\x51"},
        TemplateCase{"full width katakana", "str \"\\xb1\"\nstr \"{,0,fw}\"\ncmd end\n", "\x83\x41"},
        TemplateCase{"string zero padded", "str \"ab\"\nstr \"{,-4}\"\ncmd end\n", "00ab"},
        TemplateCase{"last pushed first", "str \"a\"\nstr \"b\"\nstr \"{}{}\"\ncmd end\n", "ba"},
        TemplateCase{"real", "real 1.5\nstr \"{}\"\ncmd end\n", "1.500000"},
        TemplateCase{"real padded", "real 2.25\nstr \"{,-10}\"\ncmd end\n", "002.250000"},
        TemplateCase{"label and difference", "lab 7\nlab 3\nlab 1\nop -\nstr \"{}{}\"\ncmd end\n", "(off:2)(lab:7)"},
        TemplateCase{"void", "void\nstr \"{}\"\ncmd end\n", "(void)"},
        TemplateCase{"label with width inserts nothing", "lab 7\nstr \"<{,3}>\"\ncmd end\n", "<>"}),
    CaseName());

// "x=7" has three characters, so the stored length is 4; stackString relies on this when it drops
// the last byte.
TEST(Templates, LengthCountsTheTerminatingZero) {
    ScriptHarness h;
    h.run("var 12\nint 7\nop =\nstr \"x={$12}\"\ncmd end\n");
    ASSERT_EQ(typeOf(h.stackValue(0)), VT_STRING);
    EXPECT_EQ(h.stackValue(0)->string->length, 4u);
}

// Width 5000 asks for 4997 spaces before "abc". The cut leaves 2047 bytes, so none of the letters
// survive.
TEST(Templates, ResultIsCutAtTheExpansionBuffer) {
    ScriptHarness h;
    h.run("str \"abc\"\nstr \"{,5000}\"\ncmd end\n");
    std::string text = h.stackString(0);
    EXPECT_EQ(text.size(), 2047u);
    EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << "the padding comes first and fills the buffer";
}

// The operand here is an offset instead of a quoted text, and it lies far beyond the end of this
// tiny script. Just part of the message is compared, so any text around it is free to change.
TEST(Templates, RecordOutsideTheCodeIsAScriptError) {
    ScriptHarness h;
    h.run("str 0x7000\ncmd end\n");
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_NE(h.boxes()[0].text.find("文字列定数がスクリプトの外を指しています"), std::string::npos);
}

}  // namespace vela::testing
