/*
 * Feeds small assembly sources to assemble and compares the resulting bytes or error messages with
 * values written out here. Accepted sources go through assembleOk, which records an error as a
 * test failure and hands back the code; record, concat, head and tail build the expected bytes or
 * cut out the part of interest. Sources meant to fail call assemble directly and look at the error
 * list, whose messages begin with the file name passed in and a line number. The tests share no
 * state and can run in any order.
 */
#include "tools/assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vela::tools {
namespace {

using Bytes = std::vector<uint8_t>;

// A failure here is recorded without stopping the test, so the remaining rows of a table still
// run. Only the first message is shown, together with the source that caused it.
Bytes assembleOk(std::string_view source) {
    AssemblyResult result = assemble(source, "test.s");
    EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front()) << "\n in: " << source;
    return result.code;
}

// A string record: the 16-bit count, then the text.
Bytes record(const Bytes& text) {
    // The count is in bytes of the converted text, not characters, with the low byte first: "あ"
    // gives 02 00 82 A0.
    Bytes bytes = {static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first `count` bytes (fewer when the code is shorter).
Bytes head(const Bytes& code, size_t count) {
    return Bytes(code.begin(), code.begin() + std::min(count, code.size()));
}

// The last `count` bytes.
Bytes tail(const Bytes& code, size_t count) {
    // The clamp keeps the start iterator inside the vector, so code that is too short fails the
    // comparison instead of being read out of bounds.
    return Bytes(code.end() - std::min(count, code.size()), code.end());
}

struct EncodingCase {
    const char* source;
    Bytes code;
};

// The first byte combines an operand width with a kind. 0x00, 0x10 and 0x20 stand for 32, 16 and 8
// bits; the low digit is 0 for int, 3 for lab, 5 for cmd, 7 for var. So cmd wait, number 0x100,
// needs 16 bits and becomes 15 00 01. From 0x80 up the whole instruction is one byte: operators
// are 0x80 plus their number, four commands take 0xC0 to 0xC3, and int 0 to 4 take 0xD0 to 0xD4.
TEST(AssemblerTest, ChoosesShortestFormsAndHonoursExplicitWidths) {
    // Rows sit on both sides of each limit: 4 and 5, 255 and 256, 0xFFFF and 65536. Negative
    // numbers take the 32-bit form, so -1 and 0xFFFFFFFF give the same bytes.
    const EncodingCase cases[] = {
        {"int 0", {0xD0}},
        {"int 4", {0xD4}},
        {"int 5", {0x20, 0x05}},
        {"int 255", {0x20, 0xFF}},
        {"int 256", {0x10, 0x00, 0x01}},
        {"int 0xFFFF", {0x10, 0xFF, 0xFF}},
        {"int 65536", {0x00, 0x00, 0x00, 0x01, 0x00}},
        {"int -1", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int -2147483648", {0x00, 0x00, 0x00, 0x00, 0x80}},
        {"int 0xFFFFFFFF", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int.32 3", {0x00, 0x03, 0x00, 0x00, 0x00}},
        {"int.16 3", {0x10, 0x03, 0x00}},
        {"int.8 3", {0x20, 0x03}},
        {"int.1 2", {0xD2}},
        {"real 1.5", {0x01, 0x00, 0x00, 0xC0, 0x3F}},
        {"real -2", {0x01, 0x00, 0x00, 0x00, 0xC0}},
        {"real 1e3", {0x01, 0x00, 0x00, 0x7A, 0x44}},
        {"real.bits 0x7FC00001", {0x01, 0x01, 0x00, 0xC0, 0x7F}},
        {"var 5", {0x27, 0x05}},
        {"var 300", {0x17, 0x2C, 0x01}},
        {"var.32 5", {0x07, 0x05, 0x00, 0x00, 0x00}},
        {"void", {0x08}},
        {"op ==", {0x80}},
        {"op ;", {0x95}},
        {"op ; ; the end of a statement", {0x95}},
        {"op neg", {0x98}},
        {"op \\", {0x9D}},
        {"op --", {0x9C}},
        {"op 0x13", {0x93}},
        {"op 63", {0xBF}},
        {"cmd global", {0xC0}},
        {"cmd ifgoto", {0xC1}},
        {"cmd goto", {0xC2}},
        {"cmd return", {0xC3}},
        {"cmd 0x22", {0xC0}},
        {"cmd.8 return", {0x25, 0x11}},
        {"cmd.32 0x01", {0x05, 0x01, 0x00, 0x00, 0x00}},
        {"cmd.1 0x11", {0xC3}},
        {"cmd 0x00", {0x25, 0x00}},
        {"cmd abs", {0x25, 0x80}},
        {"cmd wait", {0x15, 0x00, 0x01}},
        {"cmd frame.line", {0x15, 0x03, 0x02}},
        {"cmd line", {0x25, 0x16}},
        {"cmd 0x12345", {0x05, 0x45, 0x23, 0x01, 0x00}},
        {"cmd -1", {0x05, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"lab 0x10", {0x23, 0x10}},
        {"lab.32 0x10", {0x03, 0x10, 0x00, 0x00, 0x00}},
        {"call 0x1234", {0x16, 0x34, 0x12}},
        {"str 7", {0x22, 0x07}},
        {".byte 1, 0x02 ,255", {0x01, 0x02, 0xFF}},
        {"here: lab here", {0x23, 0x00}},
        {"  lab ahead ; forward\nahead:\n", {0x23, 0x02}},
        {"a: b: call b", {0x26, 0x00}},
        {"", {}},
        {"; only a comment\r\n\r\n", {}},
    };
    for (const EncodingCase& c : cases) {
        EXPECT_EQ(assembleOk(c.source), c.code) << c.source;
    }
}

struct TextCase {
    const char* literal;  // what stands between the quotes
    Bytes text;           // the record's text
};

// An insertion becomes a control byte: 07 for a variable, 08 for a variable with a format, 09 and
// 0A for the same two without a variable. A format is three 32-bit numbers, zero where left out,
// and the last two are stored in the opposite order from the source: {$5, 3, 2, 0x01020304} stores
// 3, 0x01020304, 2. Writing fw gives the same as 1 in the second place. The variable id follows as
// four decimal digits.
TEST(AssemblerTest, EncodesStringTextEscapesAndInsertions) {
    const TextCase cases[] = {
        {"abc", {'a', 'b', 'c'}},
        {"", {}},
        {"あ", {0x82, 0xA0}},
        {"ｱ漢", {0xB1, 0x8A, 0xBF}},
        {"ソ表", {0x83, 0x5C, 0x95, 0x5C}},  // trail bytes that are '\' in ASCII
        {"\\n\\t\\r\\0\\\\\\\"\\{\\}", {0x0A, 0x09, 0x0D, 0x00, '\\', '"', '{', '}'}},
        {"\\x82\\xa0\\xFF", {0x82, 0xA0, 0xFF}},
        {"a;b", {'a', ';', 'b'}},
        {"{$12}", {0x07, '0', '0', '1', '2'}},
        {"{$9999}", {0x07, '9', '9', '9', '9'}},
        {"{$5,-3}", {0x08, 0xFD, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, '0', '0', '0', '5'}},
        {"{$5,3,fw}", {0x08, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, '0', '0', '0', '5'}},
        {"{$5, 3, 2, 0x01020304}", {0x08, 3, 0, 0, 0, 4, 3, 2, 1, 2, 0, 0, 0, '0', '0', '0', '5'}},
        {"{}", {0x09}},
        {"{,4}", {0x0A, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"{,-4,fw}", {0x0A, 0xFC, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"{,0,7,-1}", {0x0A, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}},
        {"点{}円", {0x93, 0x5F, 0x09, 0x89, 0x7E}},
    };
    for (const TextCase& c : cases) {
        // The .string directive emits nothing but its record, so the whole code can be compared
        // with it.
        std::string source = std::string(".string s \"") + c.literal + "\"";
        EXPECT_EQ(assembleOk(source), record(c.text)) << c.literal;
    }
}

// In the first case three str of two bytes and a return of one put the pool at offset 7. The
// record of "hi" takes four bytes, so "yo" starts at 11, and the second "hi" points back to 7.
TEST(AssemblerTest, PoolsStringsAtTheEndOrWhereStringsStands) {
    // By default the pool follows the code; identical texts share one record.
    EXPECT_EQ(assembleOk("str \"hi\"\nstr \"yo\"\nstr \"hi\"\ncmd return"),
              concat(Bytes{0x22, 0x07, 0x22, 0x0B, 0x22, 0x07, 0xC3},
                     concat(record({'h', 'i'}), record({'y', 'o'}))));
    // The pool is placed at .strings even though the string is used after it: goto takes offset 0,
    // the record 1 to 3, and the str that follows pushes 1.
    EXPECT_EQ(assembleOk("cmd goto\n.strings\nstr \"a\""),
              concat(Bytes{0xC2}, concat(record({'a'}), {0x22, 0x01})));
    // A named record sits where it is written; str NAME pushes its offset.
    EXPECT_EQ(assembleOk("str greeting\ncmd return\n.string greeting \"あ\""),
              concat(Bytes{0x22, 0x03, 0xC3}, record({0x82, 0xA0})));
    EXPECT_EQ(assembleOk(".string s \"x\"\nstr.32 s"), concat(record({'x'}), {0x02, 0x00, 0x00, 0x00, 0x00}));
}

TEST(AssemblerTest, WidensLabelOperandsAcrossThe255To256Boundary) {
    auto padded = [](int padding, std::string_view before, std::string_view after) {
        std::string source(before);
        for (int i = 0; i < padding; ++i) source += "void\n";
        return source + "target:\n" + std::string(after);
    };
    // lab (2 bytes) + 253 bytes: the target is at 255 and fits 8 bits.
    Bytes fits = assembleOk(padded(253, "lab target\n", ""));
    EXPECT_EQ(head(fits, 2), (Bytes{0x23, 0xFF}));
    // One byte more would put it at 256 with 8 bits: 16 bits it is, and the target moves to 257.
    Bytes widened = assembleOk(padded(254, "lab target\n", ""));
    EXPECT_EQ(head(widened, 3), (Bytes{0x13, 0x01, 0x01}));
    // The target fits 8 bits until the second reference widens for its own far label.
    Bytes chain = assembleOk(padded(251, "call target\nlab far\n", "void\nfar:"));
    // At 8 bits each, the target is at 2 + 2 + 251 = 255 and far at 256. Widening lab moves the
    // target to 256, which widens call too; the final offsets are 257 and 258. A single pass over
    // the references in source order would leave call too narrow.
    EXPECT_EQ(head(chain, 6), (Bytes{0x16, 0x01, 0x01, 0x13, 0x02, 0x01}));
    // A backward reference beyond 255 is 16 bits from the start.
    Bytes backward = assembleOk(padded(300, "", "lab target"));
    EXPECT_EQ(tail(backward, 3), (Bytes{0x13, 0x2C, 0x01}));
}

TEST(AssemblerTest, NumbersNamedVariablesAroundFixedAndExplicitIds) {
    // Explicit ids 0 and 2 and the .var id 1 are taken: names get 3, 4, ... in order of first
    // appearance, strings included; .var may come after the use.
    Bytes code = assembleOk(
        "var 0\n"
        "var first\n"
        "str \"{$second}{$2}\"\n"
        "var fixed\n"
        "var first\n"
        ".var fixed 1\n"
        "var third\n");
    // Six two-byte instructions put the string record at offset 12. The name second gets 4 inside
    // the string, before third gets 5, and the repeated first keeps 3.
    EXPECT_EQ(code, concat(Bytes{0x27, 0x00, 0x27, 0x03, 0x22, 0x0C, 0x27, 0x01, 0x27, 0x03, 0x27, 0x05},
                           record({0x07, '0', '0', '0', '4', 0x07, '0', '0', '0', '2'})));
}

TEST(AssemblerTest, RunsOutOfVariableIdsAfter2048) {
    std::string source = ".var last 2047\n";
    for (int i = 0; i < 2048; ++i) source += "var v" + std::to_string(i) + "\n";
    AssemblyResult result = assemble(source, "many.s");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("many.s:2049: ", 0), 0u) << result.errors[0];
    EXPECT_NE(result.errors[0].find("v2047"), std::string::npos);
}

struct ErrorCase {
    const char* source;
    const char* error;  // the whole first message
};

TEST(AssemblerTest, ReportsErrorsWithTheirLine) {
    const ErrorCase cases[] = {
        {"void\nlab nowhere", "e.s:2: undefined label 'nowhere'"},
        {"a:\nvoid\na: void", "e.s:3: duplicate label 'a' (first defined on line 1)"},
        {"int 12z", "e.s:1: bad number '12z'"},
        {"int 0x", "e.s:1: bad number '0x'"},
        {"int 4294967296", "e.s:1: 4294967296 does not fit the 32 bits of int"},
        {"int.8 256", "e.s:1: 256 does not fit int.8"},
        {"int.16 -1", "e.s:1: -1 does not fit int.16"},
        {"int.1 5", "e.s:1: int.1 takes only 0..4"},
        {"int.64 1", "e.s:1: unknown width suffix '.64' of 'int'"},
        {"int", "e.s:1: int needs an operand"},
        {"int seven", "e.s:1: int needs a number"},
        {"real 1.5.2", "e.s:1: bad real number '1.5.2' (write infinities and NaNs with real.bits)"},
        {"real inf", "e.s:1: bad real number 'inf' (write infinities and NaNs with real.bits)"},
        {"cmd nosuch", "e.s:1: unknown command 'nosuch'"},
        {"cmd.1 wait", "e.s:1: cmd.1 takes only the commands 0x22, 0x02, 0x01 and 0x11"},
        {"op ===", "e.s:1: unknown operator '==='"},
        {"op 64", "e.s:1: operator number 64 is out of range 0..63"},
        {"void 1", "e.s:1: unexpected '1' after the statement"},
        {"jump x", "e.s:1: unknown instruction 'jump'"},
        {"str \"abc", "e.s:1: unterminated string literal"},
        {".string s \"abc", "e.s:1: unterminated string literal"},
        {"str \"\\q\"", "e.s:1: unknown escape '\\q'"},
        {"str \"\\x4\"", "e.s:1: '\\x' needs two hex digits"},
        {"str \"{$a\"", "e.s:1: an insertion '{' without its '}'"},
        {"str \"{$a,1,2}\"", "e.s:1: bad insertion '{$a,1,2}'"},
        {"str \"{x}\"", "e.s:1: bad insertion '{x}'"},
        {"str \"a}\"", "e.s:1: a '}' outside an insertion (write \\} for the character)"},
        {"str \"{$10000}\"", "e.s:1: variable id 10000 of an insertion is out of range 0..9999"},
        {"\n\nstr \"あ😀\"", "e.s:3: the character '😀' has no code page 932 form"},
        {"lab \"x\"", "e.s:1: lab takes no string"},
        {".byte 1, 256", "e.s:1: byte 256 is out of range 0..255"},
        {".byte", "e.s:1: .byte needs numbers separated by commas"},
        {".strings\n.strings", "e.s:2: .strings appears twice (first on line 1)"},
        {".var a 2048", "e.s:1: variable id 2048 is out of range 0..2047"},
        {".var a 1\n.var a 2", "e.s:2: variable 'a' was already given id 1"},
    };
    for (const ErrorCase& c : cases) {
        AssemblyResult result = assemble(c.source, "e.s");
        // This has to be fatal, because front() on an empty error list is undefined. It also ends
        // the table at the first source wrongly accepted.
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_EQ(result.errors.front(), c.error) << c.source;
        EXPECT_TRUE(result.code.empty());
    }
}

// An explicit width is a demand, not a hint: the reference stays at two bytes, the label lands at
// 2 + 300 = 302, and that is an error instead of a wider operand.
TEST(AssemblerTest, ReportsAnExplicitWidthTooSmallForALabel) {
    std::string source = "lab.8 far\n";
    for (int i = 0; i < 300; ++i) source += "void\n";
    source += "far:";
    AssemblyResult result = assemble(source, "w.s");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "w.s:1: label 'far' is at offset 302, which does not fit the 8-bit operand");
}

TEST(AssemblerTest, ReportsEveryErrorOfTheFileInLineOrder) {
    AssemblyResult result = assemble("lab missing\nint 1x\nvoid\ncmd nosuch\nstr \"open", "all.s");
    EXPECT_EQ(result.errors, (std::vector<std::string>{
                                 "all.s:1: undefined label 'missing'",
                                 "all.s:2: bad number '1x'",
                                 "all.s:4: unknown command 'nosuch'",
                                 "all.s:5: unterminated string literal",
                             }));
    EXPECT_TRUE(result.code.empty());
}

}  // namespace
}  // namespace vela::tools
