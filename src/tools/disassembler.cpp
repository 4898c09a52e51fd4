#include "tools/disassembler.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "script/command_names.h"
#include "script/opcodes.h"
#include "tools/code_layout.h"
#include "tools/instruction_decoder.h"
#include "tools/little_endian.h"
#include "tools/operator_symbols.h"
#include "tools/string_literal.h"

namespace vela::tools {

namespace {

constexpr size_t kBytesPerLine = 16;   // of a .byte line
constexpr size_t kCommentColumn = 40;  // where the offset comment starts
constexpr size_t kNoItem = std::numeric_limits<size_t>::max();

// A piece of the file as the disassembly shows it.
struct Item {
    enum class Kind : uint8_t { Instruction, StringRecord, Byte };
    Kind kind = Kind::Byte;
    size_t offset = 0;
    size_t size = 1;
    Instruction instruction;   // Instruction
    size_t target = kNoItem;   // an instruction naming an item by its label: that item
    bool widthPinned = false;  // a symbolic operand whose width the source must state
    bool labelled = false;     // an instruction some lab or call names
};

// Offsets in label names and comments: 01A4.
std::string offsetHex(uint64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(offset));
    return text;
}

// Numbers in operands: 0x1ff, or 0x0a with two digits.
std::string hexNumber(uint32_t value, int digits = 1) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, static_cast<unsigned>(value));
    return text;
}

std::string labelName(const Item& item) {
    return (item.kind == Item::Kind::StringRecord ? "S_" : "L_") + offsetHex(item.offset);
}

// The record at `offset` when its text lies inside the file.
std::optional<size_t> recordSize(std::span<const uint8_t> code, size_t offset) {
    if (code.size() - offset < kStringRecordCountSize) return std::nullopt;
    size_t size = kStringRecordCountSize + readLittleEndian(code, offset, kStringRecordCountSize);
    if (code.size() - offset < size) return std::nullopt;
    return size;
}

// Splits the file into items from its start, taking a string record wherever a record that
// some string push names begins. With `collect`, string pushes add their targets as they
// are met, so a record after the push that names it is not decoded as code.
std::vector<Item> splitItems(std::span<const uint8_t> code, std::vector<bool>& recordStarts, bool collect) {
    std::vector<Item> items;
    for (size_t offset = 0; offset < code.size();) {
        Item item;
        item.offset = offset;
        std::optional<size_t> size = recordStarts[offset] ? recordSize(code, offset) : std::nullopt;
        std::optional<Instruction> instruction = size ? std::nullopt : decodeInstruction(code, offset);
        if (size) {
            item.kind = Item::Kind::StringRecord;
            item.size = *size;
        } else if (instruction) {
            item.kind = Item::Kind::Instruction;
            item.instruction = *instruction;
            item.size = instruction->size;
            if (collect && instruction->kind == InstructionKind::PushString &&
                instruction->operand < code.size()) {
                recordStarts[instruction->operand] = true;
            }
        }
        items.push_back(item);
        offset += item.size;
    }
    return items;
}

// Links the operands that name a record (str) or an instruction or record (lab, call) to it.
void linkTargets(std::vector<Item>& items, size_t codeSize) {
    std::vector<size_t> itemAt(codeSize, kNoItem);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != Item::Kind::Byte) itemAt[items[i].offset] = i;
    }
    for (Item& item : items) {
        if (item.kind != Item::Kind::Instruction) continue;
        InstructionKind kind = item.instruction.kind;
        bool names = kind == InstructionKind::PushString || kind == InstructionKind::PushLabel ||
                     kind == InstructionKind::Call;
        if (!names || item.instruction.operand >= codeSize) continue;
        size_t target = itemAt[item.instruction.operand];
        if (target == kNoItem) continue;
        bool isRecord = items[target].kind == Item::Kind::StringRecord;
        if (kind == InstructionKind::PushString && !isRecord) continue;
        item.target = target;
        if (!isRecord) items[target].labelled = true;
    }
}

// The assembler chooses the widths of label operands itself; state the width wherever its
// choice would differ from the file's. Stating one can change the others, hence the loop.
void pinOperandWidths(std::vector<Item>& items) {
    for (Item& item : items) {
        if (item.target == kNoItem) continue;
        item.widthPinned = item.instruction.width != shortestOperandWidth(item.instruction.operand);
    }
    while (true) {
        std::vector<LayoutPiece> layout;
        layout.reserve(items.size());
        for (const Item& item : items) {
            LayoutPiece piece;
            piece.size = item.size;
            if (item.target != kNoItem && !item.widthPinned) piece.relaxedTarget = item.target;
            layout.push_back(piece);
        }
        layOutCode(layout);
        bool pinned = false;
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (!layout[i].relaxedTarget || layout[i].width == item.instruction.width) continue;
            item.widthPinned = true;
            pinned = true;
        }
        if (!pinned) return;
    }
}

std::string withWidth(std::string_view mnemonic, const Instruction& instruction, bool stated) {
    std::string text(mnemonic);
    if (stated) text += "." + std::string(operandWidthSuffix(instruction.width));
    return text + " ";
}

std::string realText(uint32_t bits) {
    auto value = std::bit_cast<float>(bits);
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    float parsed = 0;
    auto read = std::from_chars(text, written.ptr, parsed);
    if (std::isfinite(value) && written.ec == std::errc() && read.ec == std::errc() &&
        read.ptr == written.ptr && std::bit_cast<uint32_t>(parsed) == bits) {
        return "real " + std::string(text, written.ptr);
    }
    return "real.bits " + hexNumber(bits, 8);  // infinities and NaNs
}

std::string commandText(const Instruction& instruction) {
    auto id = static_cast<int32_t>(instruction.operand);
    std::string name = assemblerCommandName(id);
    if (name.empty()) name = id < 0 ? std::to_string(id) : hexNumber(instruction.operand);
    if (instruction.kind == InstructionKind::OneByteCommand) return "cmd " + name;
    // The assembler writes the one-byte form for those ids unless told a width.
    bool stated = oneByteCommandOpcode(id) || instruction.width != shortestOperandWidth(instruction.operand);
    return withWidth("cmd", instruction, stated) + name;
}

std::string instructionText(const Item& item, const std::vector<Item>& items) {
    const Instruction& instruction = item.instruction;
    uint32_t operand = instruction.operand;
    bool shortest = instruction.width == shortestOperandWidth(operand);
    // str, lab and call: by label when they name an item, otherwise by number.
    auto reference = [&](std::string_view mnemonic) {
        if (item.target != kNoItem) {
            return withWidth(mnemonic, instruction, item.widthPinned) + labelName(items[item.target]);
        }
        return withWidth(mnemonic, instruction, !shortest) + hexNumber(operand);
    };
    switch (instruction.kind) {
        case InstructionKind::PushInt: {
            bool small = operand <= OP_SMALL_INT_LAST - OP_SMALL_INT_FIRST;
            std::string value = instruction.width == OperandWidth::Bits32
                                    ? std::to_string(static_cast<int32_t>(operand))
                                    : std::to_string(operand);
            return withWidth("int", instruction, small || !shortest) + value;
        }
        case InstructionKind::PushSmallInt: return "int " + std::to_string(operand);
        case InstructionKind::PushReal: return realText(operand);
        case InstructionKind::PushString: return reference("str");
        case InstructionKind::PushLabel: return reference("lab");
        case InstructionKind::Call: return reference("call");
        case InstructionKind::Command:
        case InstructionKind::OneByteCommand: return commandText(instruction);
        case InstructionKind::PushVariable:
            return withWidth("var", instruction, !shortest) + std::to_string(operand);
        case InstructionKind::PushVoid: return "void";
        case InstructionKind::Operator: {
            std::string_view symbol = operatorSymbol(static_cast<int>(operand));
            return symbol.empty() ? "op " + hexNumber(operand) : "op " + std::string(symbol);
        }
    }
    return {};
}

void appendLine(std::string& out, const std::string& text, size_t offset) {
    std::string line = "    " + text;
    line.append(line.size() < kCommentColumn ? kCommentColumn - line.size() : 1, ' ');
    out += line + "; " + offsetHex(offset) + "\n";
}

}  // namespace

std::string disassemble(std::span<const uint8_t> code) {
    std::vector<bool> recordStarts(code.size(), false);
    splitItems(code, recordStarts, true);
    std::vector<Item> items = splitItems(code, recordStarts, false);
    linkTargets(items, code.size());
    pinOperandWidths(items);

    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        switch (item.kind) {
            case Item::Kind::Instruction:
                if (item.labelled) out += labelName(item) + ":\n";
                appendLine(out, instructionText(item, items), item.offset);
                break;
            case Item::Kind::StringRecord: {
                auto text = std::string_view(
                    reinterpret_cast<const char*>(code.data()) + item.offset + kStringRecordCountSize,
                    item.size - kStringRecordCountSize);
                appendLine(out, ".string " + labelName(item) + " " + printStringLiteral(text), item.offset);
                break;
            }
            case Item::Kind::Byte: {
                std::string text = ".byte ";
                size_t first = i;
                size_t end = first;
                while (end < items.size() && items[end].kind == Item::Kind::Byte &&
                       end - first < kBytesPerLine) {
                    text += (end == first ? "" : ", ") + hexNumber(code[items[end].offset], 2);
                    ++end;
                }
                i = end - 1;
                appendLine(out, text, item.offset);
                break;
            }
        }
    }
    return out;
}

}  // namespace vela::tools
