#include "tools/disassembler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tools/assembler.h"

namespace vela::tools {
namespace {

using Bytes = std::vector<uint8_t>;

std::string hexDump(const Bytes& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        text += pair;
    }
    return text;
}

// Disassembles `code`, assembles the result and expects the same bytes back.
void expectRoundTrip(const Bytes& code) {
    std::string source = disassemble(code);
    AssemblyResult result = assemble(source, "dis.s");
    ASSERT_TRUE(result.ok()) << result.errors.front() << "\nbytes: " << hexDump(code) << "\n" << source;
    ASSERT_EQ(result.code, code) << "bytes: " << hexDump(code) << "\n" << source;
}

TEST(DisassemblerTest, PrintsReadableSource) {
    AssemblyResult program = assemble(
        "start:  str \"あ{$score}\"\n"
        "        cmd wait\n"
        "        var score\n"
        "        op +=\n"
        "        lab start\n"
        "        cmd goto\n",
        "t.s");
    ASSERT_TRUE(program.ok());
    EXPECT_EQ(disassemble(program.code),
              "L_0000:\n"
              "    str S_000B                          ; 0000\n"
              "    cmd wait                            ; 0002\n"
              "    var 0                               ; 0005\n"
              "    op +=                               ; 0007\n"
              "    lab L_0000                          ; 0008\n"
              "    cmd goto                            ; 000A\n"
              "    .string S_000B \"あ{$0}\"            ; 000B\n");
}

TEST(DisassemblerTest, PrintsInsertionsAndTextInTheirSourceForms) {
    const char* literals[] = {
        "{$12}",
        "{$9999,-3}",
        "{$5,3,fw}",
        "{$5,3,2,16909060}",
        "{}",
        "{,4}",
        "{,-4,fw}",
        "{,0,7,-1}",
        "点{}円 ｱ",
        "a\\\\b\\\"c\\{d\\}",
        "\\0\\r\\x1F\\x7F",
        "\\xED@",  // an IBM extension with a NEC duplicate: not what the text converts back to
        "\\x82\\xFF\\x80\\xA0\\xFD",  // bytes that are no CP932 character
        "\\x07{$1}\\x0712",           // an insertion byte whose digits are cut off or missing
        "\\n",                        // 0x0A too short to be an insertion
    };
    for (const char* literal : literals) {
        AssemblyResult program = assemble(std::string(".string s \"") + literal + "\"", "t.s");
        ASSERT_TRUE(program.ok()) << literal;
        // No string push names the record, so name it from the file by pushing it first.
        Bytes code = {0x22, 0x02};
        code.insert(code.end(), program.code.begin(), program.code.end());
        std::string source = disassemble(code);
        EXPECT_NE(source.find(std::string("\"") + literal + "\""), std::string::npos) << source;
        expectRoundTrip(code);
    }
}

// Every pair of a lead and a trail byte, valid or not, each after a control byte so that
// no pair runs into the next.
TEST(DisassemblerTest, RoundTripsEveryDoubleByteCode) {
    Bytes text;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead == 0xA0) lead = 0xE0;  // 0xA0-0xDF are single bytes
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            text.insert(text.end(), {0x01, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)});
        }
    }
    Bytes code = {0x12, 0x03, 0x00, static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
    code.insert(code.end(), text.begin(), text.end());
    std::string source = disassemble(code);
    EXPECT_NE(source.find("\\x01亜\\x01唖"), std::string::npos);
    EXPECT_NE(source.find("\\x01\\x88@\\x01"), std::string::npos);  // 88 40 is no character
    expectRoundTrip(code);
}

struct OddFile {
    Bytes code;
    const char* line;  // a line the disassembly holds
};

TEST(DisassemblerTest, RoundTripsOddFiles) {
    const OddFile files[] = {
        {{}, ""},
        {{0x09, 0xFF, 0x21}, ".byte 0x09, 0xff, 0x21"},        // invalid opcodes
        {{0xD1, 0x00, 0x01, 0x02}, ".byte 0x00, 0x01, 0x02"},  // cut off by the end
        {{0x20, 0x03}, "int.8 3"},
        {{0x10, 0x05, 0x00}, "int.16 5"},
        {{0x00, 0x05, 0x00, 0x00, 0x00}, "int.32 5"},
        {{0x00, 0x00, 0x00, 0x00, 0x80}, "int -2147483648"},
        {{0x05, 0x22, 0x00, 0x00, 0x00}, "cmd.32 global"},
        {{0x25, 0x11}, "cmd.8 return"},
        {{0x25, 0x00}, "cmd 0x0"},
        {{0x05, 0xFE, 0xFF, 0xFF, 0xFF}, "cmd -2"},
        {{0x17, 0x05, 0x00}, "var.16 5"},
        {{0x01, 0x00, 0x00, 0xC0, 0x7F}, "real.bits 0x7fc00000"},
        {{0x01, 0x00, 0x00, 0x00, 0x80}, "real -0"},
        {{0x01, 0x01, 0x00, 0x00, 0x00}, "real 1e-45"},
        {{0x93}, "op 0x13"},
        {{0xBF}, "op 0x3f"},
        {{0x23, 0x01}, "lab 0x1"},                       // names the middle of an instruction
        {{0x03, 0x09, 0x00, 0x00, 0x00}, "lab.32 0x9"},  // names a place beyond the end
        {{0x26, 0x00}, "call L_0000"},
        {{0x22, 0x01}, "str 0x1"},                   // a record inside its own push
        {{0x22, 0x02, 0x05, 0x00, 'a'}, "str 0x2"},  // a record cut off by the end
        {{0x22, 0x02, 0x00, 0x00}, ".string S_0002 \"\""},
        // A label and a string push that name the same record.
        {{0x23, 0x04, 0x22, 0x04, 0x01, 0x00, 'x'}, "lab S_0004"},
        // The record swallows the instruction a label names: the label becomes a number.
        {{0x23, 0x05, 0x22, 0x04, 0x02, 0x00, 0xD0, 0xD1}, "lab 0x5"},
        // Two pushes of overlapping records: the second lies inside the first.
        {{0x22, 0x04, 0x22, 0x05, 0x03, 0x00, 0x01, 0x00, 'q'}, "str 0x5"},
    };
    for (const OddFile& file : files) {
        std::string source = disassemble(file.code);
        EXPECT_NE(source.find(file.line), std::string::npos) << file.line << " in\n" << source;
        expectRoundTrip(file.code);
    }
}

TEST(DisassemblerTest, StatesLabelWidthsTheAssemblerWouldChooseOtherwise) {
    // lab.16 to 256: the target would fit 8 bits at 255 once the operand shrinks, so the
    // assembler would choose 8 bits unless told.
    Bytes code = {0x13, 0x00, 0x01};
    code.insert(code.end(), 253, 0x08);
    code.push_back(0xC3);
    EXPECT_NE(disassemble(code).find("lab.16 L_0100"), std::string::npos);
    expectRoundTrip(code);
    // An 8-bit operand to 255 is what the assembler chooses: no suffix.
    Bytes shortest = {0x23, 0xFF};
    shortest.insert(shortest.end(), 253, 0x08);
    shortest.push_back(0xC3);
    EXPECT_NE(disassemble(shortest).find("lab L_00FF"), std::string::npos);
    expectRoundTrip(shortest);
}

TEST(DisassemblerTest, RoundTripsWhatTheAssemblerWrites) {
    std::string padding;
    for (int i = 0; i < 260; ++i) padding += "void\n";
    const std::string sources[] = {
        "start: str \"あ{$x}{$y,-4,fw}{,2}{}\"\nstr \"b\\n\"\nvar x\ncall fn\nlab start\nfn: cmd return\n",
        "lab end\ncall mid\n" + padding + "mid: str s\n" + padding + ".string s \"x\"\nend:\n",
        ".strings\nstr \"early pool\"\ncmd.8 goto\nint.32 1\nreal 0.1\nop ;\n",
    };
    for (const std::string& source : sources) {
        AssemblyResult program = assemble(source, "t.s");
        ASSERT_TRUE(program.ok()) << program.errors.front();
        expectRoundTrip(program.code);
    }
}

// Random bytes, and random instruction streams whose operands name offsets inside the
// file (so that labels and string records turn up), must all survive the round trip.
TEST(DisassemblerTest, RoundTripsRandomBytes) {
    std::mt19937 random(20240601);
    auto below = [&random](uint32_t bound) {
        return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random);
    };
    for (int file = 0; file < 2000; ++file) {
        Bytes code(below(200));
        for (uint8_t& byte : code) byte = static_cast<uint8_t>(below(256));
        expectRoundTrip(code);
    }
    const uint8_t opcodes[] = {0x00, 0x10, 0x20, 0x01, 0x02, 0x12, 0x22, 0x03, 0x13, 0x23, 0x05, 0x15,
                               0x25, 0x06, 0x16, 0x26, 0x07, 0x08, 0x80, 0x95, 0xC0, 0xC3, 0xD0, 0xD4};
    for (int file = 0; file < 2000; ++file) {
        Bytes code;
        uint32_t length = 1 + below(400);
        while (code.size() < length) {
            if (below(8) == 0) {  // a short string record
                uint32_t count = below(6);
                code.push_back(static_cast<uint8_t>(count));
                code.push_back(0);
                for (uint32_t i = 0; i < count; ++i) code.push_back(static_cast<uint8_t>(0x07 + below(0xF8)));
                continue;
            }
            uint8_t opcode = opcodes[below(sizeof opcodes)];
            code.push_back(opcode);
            int operandBytes = opcode >= 0x80 || opcode == 0x08 ? 0
                               : opcode >= 0x20                 ? 1
                               : opcode >= 0x10                 ? 2
                                                                : 4;
            uint32_t operand = below(operandBytes == 1 ? 256 : length + 8);
            for (int i = 0; i < operandBytes; ++i) code.push_back(static_cast<uint8_t>(operand >> (8 * i)));
        }
        expectRoundTrip(code);
    }
}

}  // namespace
}  // namespace vela::tools
