/*
 * Runs short assembled scripts through the interpreter and checks what the operators leave behind:
 * values on the stack, variables, error boxes and free pool cells. Tables of sources and results
 * are mostly worked off one by one, each case in a new harness, so that no value or box reaches
 * the next. Sources whose result is examined leave out `op ;`, which would release it. Tests on a
 * small pool compare the free cells with its capacity less the values still held, which shows that
 * operands were given back. The state is read after the script has ended.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script/arguments.h"
#include "script/opcodes.h"
#include "script/operators.h"
#include "script_harness.h"

namespace vela::testing {

namespace {

// Tests that count cells pass this capacity, so the expected number can be written as 64 less the
// values still held. One operand not released makes the count differ.
constexpr int32_t kSmallPool = 64;

// The source has no `cmd end`; script() appends it.
struct IntCase {
    const char* source;
    int32_t expected;
};

// Results are compared exactly, without tolerance, so an expected value must be what single
// precision gives: 1.0f + 0.1f rather than a rounded decimal.
struct RealCase {
    const char* source;
    float expected;
};

// A script that runs `lines`, then ends.
std::string script(const std::string& lines) { return lines + "\ncmd end\n"; }

// Expects one integer and no box. Stack index 0 is the newest entry. The text of the first box is
// fetched only when the check fails, so front() is not called on an empty list. A failed ASSERT
// leaves this helper alone, and the caller's loop goes on with its next case.
void expectSingleInt(const IntCase& c) {
    SCOPED_TRACE(c.source);
    ScriptHarness h;
    h.run(script(c.source));
    EXPECT_TRUE(h.boxes().empty()) << h.boxes().front().text;
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackInt(0), c.expected);
}

// The counterpart for reals: an operator that gave an integer where a real is due belongs in the
// other table.
void expectSingleReal(const RealCase& c) {
    SCOPED_TRACE(c.source);
    ScriptHarness h;
    h.run(script(c.source));
    EXPECT_TRUE(h.boxes().empty()) << h.boxes().front().text;
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackReal(0), c.expected);
}

// The last box: its text and the error name of its caption ("NAME in LINE(POS:SCRIPT)").
void expectLastBox(const ScriptHarness& h, const std::string& name, const std::string& text) {
    std::vector<ScriptHarness::Box> boxes = h.boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, text);
    EXPECT_EQ(boxes.back().errorName(), name);
}

}  // namespace

TEST(Operators, IntegerArithmetic) {
    // The smallest integer is written -2147483647 - 1 because 2147483648, before the minus is
    // applied, does not fit an int.
    const IntCase cases[] = {
        {"int 7\nint 2\nop \\", 3},
        {"int -7\nint 2\nop \\", -3},
        {"int -7\nint 2\nop %", -1},
        {"int 7\nint -2\nop %", 1},
        {"str \"9\"\nint 2\nop \\", 4},  // \ converts its operands like ngetint
        // The quotient that does not fit wraps; the remainder is 0.
        {"int -2147483648\nint -1\nop \\", -2147483647 - 1},
        {"int -2147483648\nint -1\nop %", 0},
        {"int 2147483647\nint 1\nop +", -2147483647 - 1},
        {"int -2147483648\nint 1\nop -", 2147483647},
        {"int 65536\nint 65537\nop *", 65536},  // the low 32 bits of 2^32 + 65536
        {"int 5\nop neg", -5},
        {"int -2147483648\nop neg", -2147483647 - 1},
    };
    for (const IntCase& c : cases) expectSingleInt(c);
}

// The logical operators give 0 or 1, not one of their operands: 3 && -1 is 1. The right shift
// keeps the sign, so -8 >> 1 is -4. For the bits, 12 is 1100 and 10 is 1010, which gives 1000,
// 1110 and 0110.
TEST(Operators, IntegerOnlyOperators) {
    const IntCase cases[] = {
        {"int 1\nint 33\nop <<", 2},  // the count is taken modulo 32
        {"int 1\nint 31\nop <<", -2147483647 - 1},
        {"int -8\nint 1\nop >>", -4},
        {"int -1\nint 32\nop >>", -1},
        {"int 3\nint 0\nop &&", 0},
        {"int 3\nint -1\nop &&", 1},
        {"int 3\nint 0\nop ||", 1},
        {"int 0\nint 0\nop ||", 0},
        {"int 12\nint 10\nop &", 8},
        {"int 12\nint 10\nop |", 14},
        {"int 12\nint 10\nop ^", 6},
    };
    for (const IntCase& c : cases) expectSingleInt(c);
}

// A real on either side makes the result a real, and / gives one even for two integers. The
// remainder keeps the left sign here too: 7.5 - 3 * 2 is 1.5, and -7.5 gives -1.5.
TEST(Operators, RealArithmetic) {
    const RealCase cases[] = {
        {"int 7\nint 2\nop /", 3.5f},
        {"str \"7\"\nint 2\nop /", 3.5f},  // / converts its operands like ngetreal
        {"int 1\nreal 2.5\nop +", 3.5f},
        {"real 2.5\nint 1\nop -", 1.5f},
        {"real 1.5\nint 2\nop *", 3.0f},
        {"int 1\nreal 0.1\nop +", 1.0f + 0.1f},  // single precision
        {"real 7.5\nint 2\nop %", 1.5f},
        {"real -7.5\nint 2\nop %", -1.5f},
        {"real 2.5\nop neg", -2.5f},
    };
    for (const RealCase& c : cases) expectSingleReal(c);
}

// 16777217 is 2^24 + 1, which single precision cannot hold, hence the equal comparison with
// 16777216. A text that is the beginning of another is the lesser one. The byte 0x82 counts as
// 130, above the 97 of "a"; as a signed byte it would be negative and the result would turn round.
TEST(Operators, Comparisons) {
    const IntCase cases[] = {
        {"int 2\nint 2\nop >=", 1},
        {"int 2\nint 2\nop >", 0},
        {"int 3\nint 2\nop >", 1},
        {"int -3\nint 2\nop <", 1},
        {"int 3\nint 2\nop <=", 0},
        {"int 2\nint 2\nop <=", 1},
        {"real 2.5\nint 2\nop >", 1},
        {"int 2\nreal 2.5\nop <", 1},
        {"real 2.5\nreal 2.5\nop >=", 1},
        {"int 16777217\nreal 16777216\nop >", 0},  // the integer becomes the real 16777216
        {"str \"abc\"\nstr \"abd\"\nop <", 1},
        {"str \"abd\"\nstr \"abc\"\nop >", 1},
        {"str \"ab\"\nstr \"abc\"\nop <", 1},
        {"str \"\\x82\\xa0\"\nstr \"a\"\nop >", 1},  // bytes compare unsigned
        {"str \"ab\\0z\"\nstr \"ab\"\nop >", 0},     // texts end at the first zero
        // Nothing is greater than or less than a not-a-number, so >= and <= give 1.
        {"real.bits 0x7FC00000\nreal 1\nop >", 0},
        {"real.bits 0x7FC00000\nreal 1\nop <", 0},
        {"real.bits 0x7FC00000\nreal 1\nop >=", 1},
    };
    for (const IntCase& c : cases) expectSingleInt(c);
}

// Operands of different types are simply unequal: "1" and 1 give 0 with no box, whereas < and >
// warn about such a pair. An integer and a real are the exception, being compared as reals.
TEST(Operators, Equality) {
    const IntCase cases[] = {
        {"str \"a\"\nstr \"a\"\nop ==", 1},
        {"str \"ab\\0x\"\nstr \"ab\\0y\"\nop ==", 1},
        {"str \"a\"\nstr \"b\"\nop !=", 1},
        {"str \"1\"\nint 1\nop ==", 0},
        {"int 1\nreal 1\nop ==", 1},
        {"real 1\nint 1\nop !=", 0},
        {"int 1\nint 2\nop ==", 0},
        // The integer is converted to a real before the comparison.
        {"int 16777217\nreal 16777216\nop ==", 1},
        // Reals compare by their bits: zero and minus zero differ, a not-a-number equals itself.
        {"real 0\nreal -0.0\nop ==", 0},
        {"real.bits 0x7FC00000\nreal.bits 0x7FC00000\nop ==", 1},
        {"lab here\nlab here\nop ==\nhere:", 1},
        {"void\nvoid\nop ==", 1},
    };
    for (const IntCase& c : cases) expectSingleInt(c);
}

// Strings held by variables are compared and joined as the texts themselves: the variables
// keep their values and only the result stays in the pool.
TEST(Operators, StringVariablesCompareAndJoinAsTheirTexts) {
    const IntCase cases[] = {
        {"op ==", 0}, {"op !=", 1}, {"op <", 1}, {"op >", 0}, {"op <=", 1}, {"op >=", 0},
    };
    // a is pushed first and so is the left operand: "abc" against "abd".
    const std::string variables = "var a\nstr \"abc\"\nop =\nop ;\nvar b\nstr \"abd\"\nop =\nop ;\nvar a\nvar b\n";
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h(kSmallPool);
        h.run(script(variables + c.source));
        ASSERT_EQ(h.stackDepth(), 1);
        EXPECT_EQ(h.stackInt(0), c.expected);
        EXPECT_EQ(h.freeCellCount(), kSmallPool - 3) << "the two values and the result";
    }
    ScriptHarness h(kSmallPool);
    h.run(script(variables + "op +"));
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackString(0), "abcabd");
    EXPECT_EQ(stringText(h.variable(0)->string), "abc");
    EXPECT_EQ(stringText(h.variable(1)->string), "abd");
    // Again 64 - 3: the values of a and b, and the joined text on the stack.
    EXPECT_EQ(h.freeCellCount(), kSmallPool - 3);
    EXPECT_TRUE(h.boxes().empty());
}

// An impossible comparison gives -1 rather than 0 or 1. >= and <= are the negations of < and >,
// and negating -1 gives 0, so these two push 0.
TEST(Operators, IncomparableTypesWarnAndContinue) {
    struct Case {
        const char* source;
        int32_t expected;
        const char* message;
    };
    // The warning names the types of greater(x, y): > compares (left, right), < (right, left).
    const Case cases[] = {
        {"str \"x\"\nint 1\nop <", -1, "比較できない「モノ」を比較しました(整数と文字列)"},
        {"int 1\nstr \"x\"\nop <", -1, "比較できない「モノ」を比較しました(文字列と整数)"},
        {"int 1\nstr \"x\"\nop >", -1, "比較できない「モノ」を比較しました(整数と文字列)"},
        {"int 1\nstr \"x\"\nop >=", 0, "比較できない「モノ」を比較しました(文字列と整数)"},
        {"int 1\nstr \"x\"\nop <=", 0, "比較できない「モノ」を比較しました(整数と文字列)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h;
        // The 5 pushed after the comparison proves that the script continued; it lies on top,
        // which puts the comparison's result at index 1.
        h.run(script(std::string(c.source) + "\nint 5"));
        ASSERT_EQ(h.boxes().size(), 1u);
        expectLastBox(h, "比較演算エラー", c.message);
        ASSERT_EQ(h.stackDepth(), 2);  // the script went on
        EXPECT_EQ(h.stackInt(1), c.expected);
    }
}

TEST(Operators, LabelArithmetic) {
    // The leading `cmd end` stops the script before the labelled part, so its `int 0` takes up a
    // byte between the labels but is never pushed.
    const std::string labels = "cmd end\nfirst:\nint 0\nsecond:\ncmd end\n";  // `int 0` is one byte
    ScriptHarness difference;
    difference.run("lab second\nlab first\nop -\n" + labels);
    ASSERT_EQ(difference.stackDepth(), 1);
    EXPECT_EQ(typeOf(difference.stackValue(0)), VT_LABELDIFF);
    EXPECT_EQ(difference.stackValue(0)->integer, 1);

    // first + (second - first) is the label second again.
    ScriptHarness sum;
    // The final `lab second` is the value to compare with: it ends at index 0 and the computed
    // label at index 1.
    sum.run("lab first\nlab second\nlab first\nop -\nop +\nlab second\n" + labels);
    ASSERT_EQ(sum.stackDepth(), 2);
    EXPECT_EQ(typeOf(sum.stackValue(1)), VT_LABEL);
    EXPECT_EQ(sum.stackValue(1)->integer, sum.stackValue(0)->integer);
}

TEST(Operators, DivisionByZeroReportsAndPushesZero) {
    for (const char* source : {"int 7\nint 0\nop /", "int 7\nreal 0\nop /", "int 7\nint 0\nop \\",
                               "int 7\nint 0\nop %"}) {
        SCOPED_TRACE(source);
        ScriptHarness h;
        h.run(script(source));
        expectLastBox(h, "０除算エラー(\\)", "除数が０です");
        ASSERT_EQ(h.stackDepth(), 1);
        EXPECT_EQ(h.stackInt(0), 0);
    }
}

// Operand order counts for labels: a label plus a difference works, as LabelArithmetic shows, but
// a difference plus a label is refused. Operator numbers that are not known get a caption without
// an operator's sign.
TEST(Operators, TypeErrorsAreFatalPushNothingAndReleaseOperands) {
    struct Case {
        const char* source;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"int 1\nreal 1.0\nop &&", "演算(&&)エラー", "演算できない型です(整数と小数)"},
        {"str \"a\"\nint 1\nop <<", "演算(<<)エラー", "演算できない型です(文字列と整数)"},
        {"int 1\nvoid\nop |", "演算(|)エラー", "演算できない型です(整数と型なし（無意味数）)"},
        {"str \"a\"\nint 1\nop +", "演算(+)エラー", "演算できない型です(文字列と整数)"},
        {"lab here\nlab here\nop -\nlab here\nop +\nhere:", "演算(+)エラー",
         "演算できない型です(ラベル差分とラベルオフセット)"},
        {"lab here\nint 1\nop +\nhere:", "演算(+)エラー", "演算できない型です(ラベルオフセットと整数)"},
        {"str \"a\"\nstr \"b\"\nop -", "演算(-)エラー", "演算できない型です(文字列と文字列)"},
        {"str \"a\"\nint 2\nop *", "演算(*)エラー", "演算できない型です(文字列と整数)"},
        {"str \"a\"\nint 2\nop %", "演算(%)エラー", "演算できない型です(文字列と整数)"},
        {"str \"a\"\nop neg", "演算(minus)エラー", "演算できない型です"},
        {".var s 1\nvar s\nstr \"a\"\nop =\nvar s\nop ++", "演算(++)エラー", "演算できない型です"},
        {".var s 1\nvar s\nstr \"a\"\nop =\nvar s\nop --", "演算(--)エラー", "演算できない型です"},
        {".var s 1\nvar s\nstr \"a\"\nop =\nvar s\nint 1\nop +=", "演算(+=)エラー", "演算できない型です"},
        {".var s 1\nvar s\nint 1\nop =\nvar s\nstr \"a\"\nop -=", "演算(-=)エラー", "演算できない型です"},
        {"op 2", "演算エラー", "不明な演算子です"},
        {"op 0x3F", "演算エラー", "不明な演算子です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h(kSmallPool);
        ScriptTask& task = h.run(script(c.source));
        expectLastBox(h, c.name, c.message);
        EXPECT_TRUE(task.ended);
        EXPECT_EQ(h.stackDepth(), 0);
        // Where s was assigned before the error, its value survives and keeps one cell, so 63 are
        // free; in the other cases all 64 are.
        const int32_t heldByVariable = h.variable(1) ? 1 : 0;  // s of the assignment cases
        EXPECT_EQ(h.freeCellCount(), kSmallPool - heldByVariable);
    }
}

// Assignments leave nothing on the stack, which is why the statements can follow each other
// without `op ;`. Incrementing a real keeps its type: 1.5 becomes 2.5.
TEST(Operators, AssignmentAndCompoundAssignment) {
    ScriptHarness h;
    h.run(script(".var x 1\n.var r 2\n.var s 3\n"
                 "var x\nint 5\nop =\n"
                 "var x\nint 2\nop +=\n"  // 7
                 "var x\nop ++\n"         // 8
                 "var x\nint 10\nop -=\n" // -2
                 "var x\nop --\n"         // -3
                 "var r\nreal 1.5\nop =\nvar r\nop ++\n"
                 "var s\nstr \"ab\"\nop =\nvar s\nstr \"cd\"\nop +=\n"));
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(h.stackDepth(), 0);
    EXPECT_EQ(h.variableInt(1), -3);
    ASSERT_EQ(typeOf(h.variable(2)), VT_REAL);
    EXPECT_EQ(h.variable(2)->real, 2.5f);
    ASSERT_EQ(typeOf(h.variable(3)), VT_STRING);
    EXPECT_EQ(stringText(h.variable(3)->string), "abcd");
    // The length includes the closing zero: four bytes of text and one more.
    EXPECT_EQ(h.variable(3)->string->length, 5u);
}

// The index is pushed before the variable. Once 3 has replaced "old", one cell is in use: the
// string's cell was given back, and neither the array nor its empty elements take a cell from the
// pool.
TEST(Operators, AssignmentReplacesTheOldValueAndReachesArrayElements) {
    ScriptHarness h(kSmallPool);
    h.run(script(".var a 1\n"
                 "var a\nint 4\ncmd dim\n"
                 "int 1\nvar a\nstr \"old\"\nop =\n"
                 "int 1\nvar a\nint 3\nop =\n"));
    EXPECT_EQ(h.variableInt(1, 1), 3);
    EXPECT_EQ(h.freeCellCount(), kSmallPool - 1);
}

// An empty variable is not treated as 0: it stays without a value and no box appears. The right
// operands are still released, so the whole pool is free.
TEST(Operators, CompoundAssignmentOfAnEmptyVariableDoesNothing) {
    ScriptHarness h(kSmallPool);
    h.run(script(".var y 1\nvar y\nint 1\nop +=\nvar y\nop ++\nvar y\nint 1\nop -=\nvar y\nop --"));
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(h.variable(1), nullptr);
    EXPECT_EQ(h.freeCellCount(), kSmallPool);
}

// The left operand is the plain integer 1. Both operands go back to the pool although nothing is
// assigned.
TEST(Operators, AssignmentWithoutVariableIsFatal) {
    ScriptHarness h(kSmallPool);
    h.run(script("int 1\nint 2\nop ="));
    expectLastBox(h, "代入エラー", "代入先が変数になっていません");
    EXPECT_EQ(h.freeCellCount(), kSmallPool);
}

// One value left gives the warning about an unassigned result; with two or more, here three, a
// different one appears. Either way the stack is emptied and the cells return.
TEST(Operators, EndOfStatementWarnsAboutLeftValuesAndReleasesThem) {
    struct Case {
        const char* source;
        const char* message;  // none: no warning
    };
    const Case cases[] = {
        {"int 1\nop ;", "帰り値を代入していません"},
        {"int 1\nint 2\nint 3\nop ;", "文中でパラメータがスタック中に２個以上残りました"},
        {"op ;", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h(kSmallPool);
        h.run(script(c.source));
        if (c.message) {
            ASSERT_EQ(h.boxes().size(), 1u);
            expectLastBox(h, "警告", c.message);
        } else {
            EXPECT_TRUE(h.boxes().empty());
        }
        EXPECT_EQ(h.stackDepth(), 0);
        EXPECT_EQ(h.freeCellCount(), kSmallPool);
    }
}

// The 9 was pushed by the caller before `call f`. Inside f, `op ;` sees the 1 alone, warns once
// and releases it, and the caller's value is still there after the return.
TEST(Operators, EndOfStatementKeepsValuesBelowTheFrame) {
    ScriptHarness h;
    h.run("int 9\ncall f\ncmd end\nf:\nint 1\nop ;\ncmd return\n");
    ASSERT_EQ(h.boxes().size(), 1u);
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackInt(0), 9);
}

// These operator numbers are accepted without a box and leave the 4 untouched, in contrast to
// unknown numbers such as 2 and 0x3F, which are errors.
TEST(Operators, NoOperationsTakeNothing) {
    ScriptHarness h;
    h.run(script("int 4\nop 0x13\nop 0x14\nop 0x16"));
    EXPECT_TRUE(h.boxes().empty());
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackInt(0), 4);
}

// No cell is left for the sum, so a null entry takes its place on the stack. The depth is still 1,
// as after a successful addition, and code reading the stack has to expect null there.
TEST(Operators, ExhaustedPoolPushesAnEmptyEntry) {
    // Both operands hold the pool's two cells while the sum is made.
    ScriptHarness h(2);
    h.run(script("int 1\nint 2\nop +"));
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "変数使用数が最大値を超えました");
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackValue(0), nullptr);
}

// The second box names two integers, which & does accept: a result that could not be made is
// reported in the same way as unsuitable types. Nothing is pushed, unlike with + above.
TEST(Operators, ExhaustedPoolInAnIntegerOperatorIsAlsoATypeError) {
    ScriptHarness h(2);
    h.run(script("int 1\nint 2\nop &"));
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_EQ(h.boxes()[0].text, "変数使用数が最大値を超えました");
    expectLastBox(h, "演算(&)エラー", "演算できない型です(整数と整数)");
    EXPECT_EQ(h.stackDepth(), 0);
}

TEST(Operators, ConcatenationTooLongToAllocateIsFatal) {
    ScriptHarness h(kSmallPool);
    // This run is there to obtain a task; the operands and the operator are then applied from C++.
    ScriptTask& task = h.run("cmd end\n");
    // Each half fits by itself. Joined, they have kMaxStringLength bytes of text, and the closing
    // zero brings the request to kMaxStringLength + 1, the number in the message.
    const std::string half(kMaxStringLength / 2, 'a');
    pushString(h.engine, task, half);
    pushString(h.engine, task, half);
    operate(h.engine, task, OPR_ADD);
    expectLastBox(h, "演算(+)エラー", "文字列が確保できません(長さ：" + std::to_string(kMaxStringLength + 1) + ")");
    EXPECT_EQ(h.stackDepth(), 0);
    EXPECT_EQ(h.freeCellCount(), kSmallPool);
}

// The second sum shows that a text ends at its first zero: "x\0y" contributes just "x". The first
// sum lies deeper, at index 1.
TEST(Operators, ConcatenationJoinsTheTexts) {
    ScriptHarness h;
    h.run(script("str \"a\"\nstr \"b\"\nop +\nstr \"x\\0y\"\nstr \"z\"\nop +"));
    ASSERT_EQ(h.stackDepth(), 2);
    EXPECT_EQ(h.stackString(1), "ab");  // length 3: two bytes and the zero
    EXPECT_EQ(h.stackString(0), "xz");
}

}  // namespace vela::testing
