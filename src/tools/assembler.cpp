/*
 * Turns assembler source into byte code by passing one ParsedSource through steps that rewrite it
 * in place. Variable names get ids, variable pushes become plain bytes, pooled strings are merged
 * and join the piece list, and a writer then sizes, lays out and emits the pieces. The order
 * matters: text bytes must be final before strings are compared, and the piece list must be final
 * before labels are indexed by position. Errors gather in the ParsedSource while the steps carry
 * on with stand-by values such as 0, so one run can report many; code is returned only if there
 * are none.
 */
#include "tools/assembler.h"

#include <algorithm>
#include <limits>
#include <map>

#include "script/variables.h"
#include "tools/code_layout.h"
#include "tools/little_endian.h"
#include "tools/source_parser.h"
#include "tools/string_literal.h"

namespace vela::tools {

namespace {

constexpr uint64_t kMaxCodeSize = std::numeric_limits<uint32_t>::max();  // offsets are 32 bits

using VariableIds = std::map<std::string, int32_t, std::less<>>;
using LabelPieces = std::map<std::string, size_t, std::less<>>;

// `.var` names keep their ids; the other names take the lowest free ids in order of first
// appearance.
VariableIds numberVariables(ParsedSource& parsed) {
    VariableIds ids = parsed.fixedVariableIds;
    // Explicit ids are marked before any name is numbered, so a name cannot take an id that the
    // source states further down. With 0 and 2 marked, three new names get 1, 3 and 4.
    std::vector<bool> used(kVariableIdCount, false);
    for (int32_t id : parsed.explicitVariableIds) used[static_cast<size_t>(id)] = true;
    int32_t next = 0;
    for (const VariableAppearance& variable : parsed.variables) {
        if (ids.contains(variable.name)) continue;
        while (next < kVariableIdCount && used[static_cast<size_t>(next)]) ++next;
        // The name stays out of the map, so each later appearance of it is reported too.
        if (next == kVariableIdCount) {
            parsed.errors.push_back({variable.line, "no variable id is left for '" + variable.name +
                                                        "': a file uses at most 2048 ids"});
            continue;
        }
        used[static_cast<size_t>(next)] = true;
        ids.emplace(variable.name, next);
    }
    return ids;
}

// Writes the ids into the text bytes at the slots recorded for named variables; a slot whose name
// has no id is left as it is.
void fillVariableIds(EncodedText& text, const VariableIds& ids) {
    for (const NamedVariableSlot& slot : text.namedVariables) {
        auto id = ids.find(slot.name);
        if (id != ids.end()) writeVariableDigits(text.bytes, slot.offset, id->second);
    }
}

void resolveVariables(ParsedSource& parsed, const VariableIds& ids) {
    for (SourcePiece& piece : parsed.pieces) {
        if (piece.kind == SourcePiece::Kind::StringRecord) fillVariableIds(piece.text, ids);
        if (piece.kind != SourcePiece::Kind::VariablePush) continue;
        auto id = ids.find(piece.name);
        // A name without an id counts as 0, so the piece still becomes bytes and the later steps
        // can run.
        uint32_t value = id == ids.end() ? 0 : static_cast<uint32_t>(id->second);
        // A width stated in the source wins, even if the value then fails to fit and is reported.
        // Without one, id 300 takes 16 bits: one opcode byte and two operand bytes.
        OperandWidth width = piece.width.value_or(shortestOperandWidth(value));
        if (!operandFits(value, width)) {
            parsed.errors.push_back({piece.line, "variable '" + piece.name + "' has id " +
                                                     std::to_string(value) + ", which does not fit var." +
                                                     std::string(operandWidthSuffix(width))});
        }
        piece.kind = SourcePiece::Kind::Bytes;
        piece.bytes = {opcodeWithWidth(piece.opcode, width)};
        appendLittleEndian(piece.bytes, value, operandByteCount(width));
    }
    // This has to come before placeStringPool, which merges records by their bytes and moves them
    // out of this list.
    for (SourcePiece& record : parsed.pooledStrings) fillVariableIds(record.text, ids);
}

// Puts the pooled records where `.strings` stands (by default at the end), one record for
// each distinct text.
void placeStringPool(ParsedSource& parsed) {
    // The first record with a given text is kept and later equal ones only map to its name. For
    // texts "a", "b", "a" two records remain, and references to the third are renamed to the
    // first.
    std::map<std::string, std::string> recordOfText;  // text -> name of its record
    std::map<std::string, std::string> renamed;       // pooled name -> name of the shared record
    std::vector<SourcePiece> records;
    for (SourcePiece& pooled : parsed.pooledStrings) {
        auto [shared, added] = recordOfText.emplace(pooled.text.bytes, pooled.name);
        renamed[pooled.name] = shared->second;
        // The move comes last because the record's text and name are still read above.
        if (added) records.push_back(std::move(pooled));
    }
    for (SourcePiece& piece : parsed.pieces) {
        if (piece.kind == SourcePiece::Kind::Reference && renamed.contains(piece.name)) {
            piece.name = renamed[piece.name];
        }
    }
    auto pool = std::find_if(parsed.pieces.begin(), parsed.pieces.end(), [](const SourcePiece& piece) {
        return piece.kind == SourcePiece::Kind::StringPool;
    });
    // erase returns the position after the marker, so the records land exactly where it stood;
    // without a marker the position is the end of the list.
    if (pool != parsed.pieces.end()) pool = parsed.pieces.erase(pool);
    parsed.pieces.insert(pool, std::make_move_iterator(records.begin()),
                         std::make_move_iterator(records.end()));
}

// Maps each name to an index into the pieces, not to an offset. Inserting or erasing a piece
// afterwards would make the indices wrong. If a name occurs twice, the first one counts.
LabelPieces findLabels(const std::vector<SourcePiece>& pieces) {
    LabelPieces labels;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const SourcePiece& piece = pieces[i];
        if (piece.kind == SourcePiece::Kind::Label || piece.kind == SourcePiece::Kind::StringRecord) {
            labels.emplace(piece.name, i);
        }
    }
    return labels;
}

std::string describeLabel(const std::string& name) {
    return name.starts_with(kPooledStringPrefix) ? "the string" : "label '" + name + "'";
}

// Emits the final piece list. It keeps a reference to the ParsedSource, both to read the pieces
// and to add errors, so that object must outlive the writer.
class CodeWriter {
public:
    explicit CodeWriter(ParsedSource& parsed) : parsed_(parsed), labels_(findLabels(parsed.pieces)) {}

    std::vector<uint8_t> write() {
        std::vector<LayoutPiece> layout = layOutPieces();
        std::vector<uint64_t> offsets = layOutCode(layout);
        // The last offset is the total size. Stopping here avoids reserving that much memory, and
        // it means that every offset used below fits 32 bits. A size above zero also guarantees
        // that back() has a piece to return.
        if (offsets.back() > kMaxCodeSize) {
            parsed_.errors.push_back({parsed_.pieces.back().line, "the code is larger than 4 GiB"});
            return {};
        }
        std::vector<uint8_t> code;
        code.reserve(static_cast<size_t>(offsets.back()));
        for (size_t i = 0; i < parsed_.pieces.size(); ++i) {
            writePiece(parsed_.pieces[i], layout[i], offsets, code);
        }
        return code;
    }

private:
    std::optional<size_t> target(const SourcePiece& reference) const {
        auto label = labels_.find(reference.name);
        if (label == labels_.end()) return std::nullopt;
        return label->second;
    }

    std::vector<LayoutPiece> layOutPieces() {
        std::vector<LayoutPiece> layout;
        layout.reserve(parsed_.pieces.size());
        for (const SourcePiece& piece : parsed_.pieces) {
            LayoutPiece laid;
            switch (piece.kind) {
                case SourcePiece::Kind::Bytes: laid.size = piece.bytes.size(); break;
                case SourcePiece::Kind::StringRecord:
                    laid.size = kStringRecordCountSize + piece.text.bytes.size();
                    break;
                case SourcePiece::Kind::Reference:
                    // One opcode byte plus the operand, so 5 bytes when no width is stated. For a
                    // relaxed reference layOutCode ignores this size and counts from the width it
                    // chooses.
                    laid.size = 1 + static_cast<uint64_t>(
                                        operandByteCount(piece.width.value_or(OperandWidth::Bits32)));
                    if (!target(piece)) {
                        parsed_.errors.push_back({piece.line, "undefined " + describeLabel(piece.name)});
                    } else if (!piece.width) {
                        // Only a defined target without a stated width is left to the layout,
                        // which starts at 8 bits and widens as the offset requires.
                        laid.relaxedTarget = target(piece);
                    }
                    break;
                // These kinds keep size 0, so a label has the same offset as the piece that
                // follows it.
                case SourcePiece::Kind::Label:
                case SourcePiece::Kind::VariablePush:  // resolved into bytes before
                case SourcePiece::Kind::StringPool:    // replaced by its records before
                    break;
            }
            layout.push_back(laid);
        }
        return layout;
    }

    void writePiece(const SourcePiece& piece, const LayoutPiece& laid, const std::vector<uint64_t>& offsets,
                    std::vector<uint8_t>& code) {
        switch (piece.kind) {
            case SourcePiece::Kind::Bytes:
                code.insert(code.end(), piece.bytes.begin(), piece.bytes.end());
                return;
            case SourcePiece::Kind::StringRecord:
                // The record starts with the byte count of its text, the field that
                // kStringRecordCountSize adds to the size in layOutPieces.
                appendLittleEndian(code, static_cast<uint32_t>(piece.text.bytes.size()),
                                   kStringRecordCountSize);
                code.insert(code.end(), piece.text.bytes.begin(), piece.text.bytes.end());
                return;
            case SourcePiece::Kind::Reference: {
                std::optional<size_t> index = target(piece);
                OperandWidth width = piece.width.value_or(laid.width);
                uint64_t value = index ? offsets[*index] : 0;
                // Only a stated width can fail here, since the layout has already widened the
                // others until they fit: a stated 8-bit operand cannot hold offset 300. An
                // undefined target is skipped because layOutPieces has reported it.
                if (index && !operandFits(value, width)) {
                    parsed_.errors.push_back(
                        {piece.line, describeLabel(piece.name) + " is at offset " + std::to_string(value) +
                                         ", which does not fit the " +
                                         std::string(operandWidthSuffix(width)) + "-bit operand"});
                }
                code.push_back(opcodeWithWidth(piece.opcode, width));
                appendLittleEndian(code, static_cast<uint32_t>(value), operandByteCount(width));
                return;
            }
            case SourcePiece::Kind::Label:
            case SourcePiece::Kind::VariablePush:
            case SourcePiece::Kind::StringPool: return;
        }
    }

    ParsedSource& parsed_;
    LabelPieces labels_;
};

}  // namespace

AssemblyResult assemble(std::string_view source, std::string_view sourceName) {
    ParsedSource parsed = parseSource(source);
    resolveVariables(parsed, numberVariables(parsed));
    placeStringPool(parsed);
    std::vector<uint8_t> code = CodeWriter(parsed).write();

    AssemblyResult result;
    // Errors arrive step by step, not in source order. The stable sort orders them by line and
    // keeps those of one line in the order they were found.
    std::stable_sort(parsed.errors.begin(), parsed.errors.end(),
                     [](const SourceError& a, const SourceError& b) { return a.line < b.line; });
    for (const SourceError& error : parsed.errors) {
        result.errors.push_back(std::string(sourceName) + ":" + std::to_string(error.line) + ": " +
                                error.message);
    }
    // ok() looks at result.errors, so this test must follow the loop that fills it.
    if (result.ok()) result.code = std::move(code);
    return result;
}

}  // namespace vela::tools
