/*
 * Runs short scripts, each in a fresh harness, and checks what the numeric, random and string
 * commands leave behind. Arguments are pushed in order before the command, and the result is read
 * from stack index 0, which is the top. Tables of sources and expected values go through
 * runQuietly, which adds the end command and requires a single value and no message box. The error
 * table skips that helper, since its scripts must stop with one box and an empty stack.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script_harness.h"

namespace vela::testing {

namespace {

// A script that runs `lines`, then ends.
std::string script(const std::string& lines) { return lines + "\ncmd end\n"; }

struct IntCase {
    const char* source;
    int32_t expected;
};

struct RealCase {
    const char* source;
    float expected;
};

struct StringCase {
    const char* source;
    const char* expected;  // CP932 bytes
};

// Runs `source` and checks it left exactly one value and showed no box.
void runQuietly(ScriptHarness& h, const std::string& source) {
    h.run(script(source));
    // Each box becomes its own failure and the loop goes on, so the texts of all boxes are
    // reported before the depth is checked.
    for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    // A depth of one shows that the command consumed its arguments and that the setup lines left
    // nothing behind.
    ASSERT_EQ(h.stackDepth(), 1);
}

// The array a (id 1) holding 1, 3, 3, 5.
const std::string kArrayOfFour =
    ".var a 1\nvar a\nint 4\ncmd dim\n"
    "int 0\nvar a\nint 1\nop =\nint 1\nvar a\nint 3\nop =\n"
    "int 2\nvar a\nint 3\nop =\nint 3\nvar a\nint 5\nop =\n";

}  // namespace

// Rounding goes up at halves: 2.5 gives 3 and -2.5 gives -2. The smallest integer has no positive
// counterpart, so abs returns it unchanged; it is written as -2147483647 - 1 because 2147483648
// does not fit an int.
TEST(StringCommands, IntegerResults) {
    // rnd joins two draws: (41 << 15) + 18467 = 1361955, and modulo 100 that is 55. hitbox
    // compares strictly: distances 4 and 2 are inside limits 5 and 3, but 2 is not below a limit
    // of 2. rgb clamps each part to 0..255, so 300 becomes 255 and -5 becomes 0. asc and strstr
    // count bytes, not characters.
    const IntCase cases[] = {
        {"real 2.5\ncmd round", 3},
        {"real -2.5\ncmd round", -2},
        {"real 0.49999997\ncmd round", 0},  // x + 0.5 in double precision stays below 1
        {"real -1.5\ncmd ceil", -1},
        {"real -1.5\ncmd floor", -2},
        {"real 1e10\ncmd ceil", -2147483647 - 1},  // out of range: the integer indefinite
        {"int -3\ncmd sgn", -1},
        {"int 0\ncmd sgn", 0},
        {"int 7\ncmd sgn", 1},
        {"int -5\ncmd abs", 5},
        {"int -2147483648\ncmd abs", -2147483647 - 1},
        // With seed 1 the first two draws are 41 and 18467.
        {"int 1\ncmd srand\nint 100\ncmd rnd", ((41 << 15) + 18467) % 100},
        // rnd of 0 and of -5 give 0 without drawing, so the next rnd still gets 55.
        {"int 1\ncmd srand\nint 0\ncmd rnd\nint -5\ncmd rnd\nop +\nint 100\ncmd rnd\nop +", 55},
        {"int 10\nint 10\nint 14\nint 12\nint 5\nint 3\ncmd hitbox", 1},
        {"int 10\nint 10\nint 14\nint 12\nint 5\nint 2\ncmd hitbox", 0},
        // The distance 2^32 - 1 does not wrap to 1.
        {"int -2147483648\nint 0\nint 2147483647\nint 0\nint 2\nint 2\ncmd hitbox", 0},
        {"int 300\nint -5\nint 16\ncmd rgb", (255 << 16) | 16},
        {"int 1\nint 2\nint 3\ncmd 0xA0", 0},
        {"str \"abc\"\nint 1\ncmd asc", 'b'},
        {"str \"\\x82\\xa0\"\nint 0\ncmd asc", 0x82},
        {"str \"abc\"\nint 3\ncmd asc", 0},  // the terminating zero
        {"str \"abc\"\nint 4\ncmd asc", 0},  // outside the string
        {"str \"abc\"\nint -1\ncmd asc", 0},
        {"str \"abc\"\ncmd strlen", 3},
        {"str \"\"\ncmd strlen", 0},
        {"int 0x8140\ncmd chr\ncmd strlen", 2},
        {"int 0x41\ncmd chr\ncmd strlen", 1},
        {"int 0\ncmd chr\ncmd strlen", 0},
        {"str \"abcdef\"\nstr \"xy\"\ncmd lefts", 0},
        {"str \"abcdef\"\nstr \"xy\"\ncmd rights", 0},
        {"str \"abcabc\"\nstr \"ca\"\ncmd strstr", 2},
        {"str \"abc\"\nstr \"x\"\ncmd strstr", -1},
        {"str \"abc\"\nstr \"\"\ncmd strstr", 0},
        // "\x82\x61" is one double-byte character: its trail byte is not an "a".
        {"str \"\\x82\\x61\\x61\"\nstr \"a\"\ncmd strstr", 2},
        {"str \"\\x82\\x61\"\nstr \"a\"\ncmd strstr", -1},
        {"str \"x\\x82\"\nstr \"\\x82\"\ncmd strstr", 1},  // a lead byte at the very end
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.source);
        // A new harness for each case keeps a random seed or leftover stack entry from reaching
        // the next one.
        ScriptHarness h;
        runQuietly(h, c.source);
        EXPECT_EQ(h.stackInt(0), c.expected);
    }
}

// The type of the argument picks the type of sgn's result, so real inputs are checked here as
// reals. The square root of -1 compares neither above nor below zero, so sgn turns it into 0,
// which can be compared where not-a-number could not. pow takes the base first and the exponent on
// top, and pi multiplies its argument by the constant.
TEST(StringCommands, RealResults) {
    const RealCase cases[] = {
        {"real -0.5\ncmd sgn", -1.0f},
        {"real 0.25\ncmd sgn", 1.0f},
        {"real 0\ncmd sgn", 0.0f},
        {"real -1\ncmd sqrt\ncmd sgn", 0.0f},  // not-a-number
        {"real -2.5\ncmd abs", 2.5f},
        {"int 4\ncmd sqrt", 2.0f},
        {"real 0\ncmd sin", 0.0f},
        {"real 0\ncmd cos", 1.0f},
        {"real 0\ncmd exp", 1.0f},
        {"real 1\ncmd log", 0.0f},
        {"real 2\nreal 10\ncmd pow", 1024.0f},
        {"real 1\nreal 0\ncmd atan2", 1.5707964f},  // atan2(y = 1, x = 0)
        {"real 1\ncmd pi", 3.1415927f},
        {"int 2\ncmd pi", 6.2831854f},
        // 41 × 2 / 32768.
        {"int 1\ncmd srand\nreal 2\ncmd frnd", 0.00250244140625f},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h;
        runQuietly(h, c.source);
        // This comparison allows a few units in the last place, which the rounded constants for pi
        // need.
        EXPECT_FLOAT_EQ(h.stackReal(0), c.expected);
    }
}

// A negative count tells lefts and rights how many bytes to drop: -2 on "abcdef" leaves "abcd" or
// "cdef". Counts beyond the text are clamped. With a string as second argument they return the
// part before or after the match. In mids, a start and count of 2147483647 would overflow if
// added, so the limit has to hold without wrapping.
TEST(StringCommands, StringResults) {
    const StringCase cases[] = {
        {"str \"abcdef\"\nint 2\ncmd lefts", "ab"},
        {"str \"abcdef\"\nint -2\ncmd lefts", "abcd"},
        {"str \"abcdef\"\nint 10\ncmd lefts", "abcdef"},
        {"str \"abcdef\"\nint -10\ncmd lefts", ""},
        {"str \"abcdef\"\nstr \"cd\"\ncmd lefts", "ab"},
        {"str \"ab\\0cd\"\nint 10\ncmd lefts", "ab"},  // the text ends at the first zero
        {"str \"abcdef\"\nint 2\ncmd rights", "ef"},
        {"str \"abcdef\"\nint -2\ncmd rights", "cdef"},
        {"str \"abcdef\"\nint 10\ncmd rights", "abcdef"},
        {"str \"abcdef\"\nint -10\ncmd rights", ""},
        {"str \"abcdef\"\nstr \"cd\"\ncmd rights", "ef"},
        {"str \"abcdef\"\nint 2\nint 3\ncmd mids", "cde"},
        {"str \"abcdef\"\nint 4\nint 10\ncmd mids", "ef"},
        {"str \"abcdef\"\nint 9\nint 1\ncmd mids", ""},
        {"str \"abcdef\"\nint 6\nint 1\ncmd mids", ""},
        {"str \"abcdef\"\nint 2\nint -1\ncmd mids", ""},
        {"str \"abcdef\"\nint -2\nint 3\ncmd mids", ""},  // a negative start is outside the text
        {"str \"abcdef\"\nint 0\nint 2147483647\ncmd mids", "abcdef"},
        {"str \"abcdef\"\nint 2147483647\nint 2147483647\ncmd mids", ""},
        {"int 0x8140\ncmd chr", "\x81\x40"},
        {"int 0x41\ncmd chr", "A"},
        {"int 0\ncmd chr", ""},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h;
        runQuietly(h, c.source);
        EXPECT_EQ(h.stackString(0), c.expected);
    }
}

// The arguments are the array, the value and the start index. In 1, 3, 3, 5 a search for 3 gives 1
// from start 0, 2 from start 2 and -1 from start 3. A result of -1 means not found, while -2 means
// the variable is not a one-dimensional array. Integer 5 equals real 5, but integer 3 does not
// equal the string "3".
TEST(StringCommands, FindSearchesAOneDimensionalArray) {
    const IntCase cases[] = {
        {"var a\nint 3\nint 0\ncmd find", 1},
        {"var a\nint 3\nint 2\ncmd find", 2},
        {"var a\nint 3\nint 3\ncmd find", -1},
        {"var a\nint 3\nint 9\ncmd find", -1},
        {"var a\nint 3\nint -5\ncmd find", 1},  // a negative start searches from element 0
        {"var a\nreal 5\nint 0\ncmd find", 3},  // the equality of ==
        {"var a\nstr \"3\"\nint 0\ncmd find", -1},
        {".var b 2\nvar b\nint 3\nint 0\ncmd find", -2},  // a scalar
        {".var m 3\nvar m\nint 2\nint -2\ncmd dim\nvar m\nint 3\nint 0\ncmd find", -2},  // two dimensions
        // Empty elements never match, not even a value of no type.
        {".var e 4\nvar e\nint 3\ncmd dim\nvar e\nvoid\nint 0\ncmd find", -1},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h;
        // The array is built in front of every source, even those that search another variable, so
        // those use ids 2 to 4 to stay clear of it.
        runQuietly(h, kArrayOfFour + c.source);
        EXPECT_EQ(h.stackInt(0), c.expected);
    }
}

// mid takes a variable, a byte offset and a value of which just the low byte is stored, so 0x158
// writes 0x58. The length of "abcdef" is 7 because it counts the terminating zero, which makes
// offset 6 writable.
TEST(StringCommands, MidWritesAByteOfTheStringBlock) {
    ScriptHarness h;
    h.run(script(".var s 1\n.var a 2\n"
                 "var s\nstr \"abcdef\"\nop =\n"
                 "var s\nint 0\nint 0x158\ncmd mid\n"  // the low byte: 'X'
                 "var s\nint 6\nint 0x41\ncmd mid\n"   // over the terminating zero
                 "var a\nint 2\ncmd dim\nint 1\nvar a\nstr \"xy\"\nop =\n"
                 "int 1\nvar a\nint 1\nint 0x7A\ncmd mid\n"
                 "var s\ncmd strlen\n"));
    EXPECT_TRUE(h.boxes().empty());
    const Value* s = h.variable(1);
    ASSERT_EQ(typeOf(s), VT_STRING);
    ASSERT_EQ(s->string->length, 7u);
    // The length is given explicitly because the write at offset 6 replaced the terminator.
    EXPECT_EQ(std::string(s->string->text, 7), "XbcdefA");
    EXPECT_EQ(h.stackInt(0), 7);  // no zero left within the length
    // The index pushed before the array name selects element 1, and the write at offset 1 changes
    // only its second byte.
    ASSERT_EQ(typeOf(h.variable(2, 1)), VT_STRING);
    EXPECT_EQ(stringText(h.variable(2, 1)->string), "xz");
}

// For ordinary commands the box carries the command's name; an undefined one is reported under a
// general heading with its number as three hex digits. For mid on "abcdef" the valid offsets are 0
// to 6, so both 7 and -1 are refused.
TEST(StringCommands, ErrorsAreFatalAndPushNothing) {
    struct Case {
        const char* source;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"str \"1\"\ncmd abs", "abs", "引数が数値ではありません"},
        {"str \"1\"\ncmd sgn", "sgn", "引数が数値ではありません"},
        {"real 5\ncmd rnd", "rnd", "引数が整数になっていません"},
        {"int 1\nint 0\ncmd asc", "asc", "引数が文字列になっていません"},
        {"int 1\ncmd strlen", "strlen", "引数が文字列になっていません"},
        {"int 1\nint 2\ncmd lefts", "lefts", "書き込みデータが文字列でないです"},
        {"str \"a\"\nreal 1\ncmd lefts", "lefts", "位置指定パラメータが異常です"},
        {"int 1\nint 2\ncmd rights", "rights", "書き込みデータが文字列でないです"},
        {"str \"a\"\nvoid\ncmd rights", "rights", "位置指定パラメータが異常です"},
        {"int 1\nint 0\nint 2\ncmd mids", "mids", "書き込みデータが文字列でないです"},
        {"str \"a\"\nint 1\ncmd strstr", "strstr", "比較データが文字列でないです"},
        {"int 1\nstr \"a\"\ncmd strstr", "strstr", "比較データが文字列でないです"},
        {".var s 1\nvar s\nint 0\nint 65\ncmd mid", "mid", "書き込みデータが文字列でないです"},
        {".var s 1\nvar s\nint 1\nop =\nvar s\nint 0\nint 65\ncmd mid", "mid", "書き込みデータが文字列でないです"},
        {".var s 1\nvar s\nstr \"abcdef\"\nop =\nvar s\nint 7\nint 65\ncmd mid", "mid",
         "書き込み文字列の長さが足りません"},
        {".var s 1\nvar s\nstr \"abcdef\"\nop =\nvar s\nint -1\nint 65\ncmd mid", "mid",
         "書き込み文字列の長さが足りません"},
        {"cmd 0xAA", "実行時のエラー", "未定義の命令(0x0aa)を実行しました"},
        {"cmd 0xFF", "実行時のエラー", "未定義の命令(0x0ff)を実行しました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptHarness h;
        ScriptTask& task = h.run(script(c.source));
        std::vector<ScriptHarness::Box> boxes = h.boxes();
        // This has to stop the test on a mismatch, because the next lines index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].errorName(), c.name);
        EXPECT_TRUE(task.ended);
        // The arguments are gone and no result has taken their place.
        EXPECT_EQ(h.stackDepth(), 0);
    }
}

// The 9 at the bottom is a marker. 0xA1 takes six integers and 0xA2 three; taking one more would
// remove the marker, and taking one fewer would leave a second entry above it.
TEST(StringCommands, DiscardingCommandsTakeTheirIntegers) {
    ScriptHarness h;
    h.run(script("int 9\nint 1\nint 2\nint 3\nint 4\nint 5\nint 6\ncmd 0xA1\nint 1\nint 2\nint 3\ncmd 0xA2"));
    EXPECT_TRUE(h.boxes().empty());
    ASSERT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.stackInt(0), 9);
}

}  // namespace vela::testing
