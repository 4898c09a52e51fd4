/*
 * Turns assembler source into a list of pieces in a single pass, one line at a time. For each line
 * a scanner takes off leading labels, the next word selects a handler, and the handler reads its
 * operands and appends a piece. Instructions whose operand is already known become final bytes;
 * those that name a label or a variable stay symbolic, so names may be used before they are
 * defined. Errors are collected with their line and parsing goes on, so callers must look at the
 * error list before using the pieces.
 */
#include "tools/source_parser.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "script/command_names.h"
#include "script/opcodes.h"
#include "script/variables.h"
#include "tools/instruction_decoder.h"
#include "tools/little_endian.h"
#include "tools/operator_symbols.h"
#include "tools/source_scanner.h"

namespace vela::tools {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Held as 64-bit values so that a parsed number can be compared with both limits before it is
// narrowed.
constexpr int64_t kMinOperand = std::numeric_limits<int32_t>::min();   // operands are 32 bits,
constexpr int64_t kMaxOperand = std::numeric_limits<uint32_t>::max();  // signed or not
constexpr int kSmallIntCount = OP_SMALL_INT_LAST - OP_SMALL_INT_FIRST + 1;

struct Operand {
    enum class Kind : uint8_t { Number, Name, Text };
    Kind kind = Kind::Number;
    int64_t number = 0;
    std::string_view name;  // Name: the identifier; Text: the literal between the quotes
};

// "int.32" is the mnemonic "int" with the width suffix "32".
struct Mnemonic {
    std::string_view base;
    std::string_view suffix;
    bool hasSuffix = false;
};

// Splits at the first dot. A dot in front belongs to a directive, so ".byte" stays whole, while
// "int.32" gives "int" and "32". A trailing dot, as in "int.", still counts as a suffix, an empty
// one.
Mnemonic splitMnemonic(std::string_view word) {
    size_t dot = word.find('.');
    if (dot == 0 || dot == std::string_view::npos) return {word, {}, false};
    return {word.substr(0, dot), word.substr(dot + 1), true};
}

// Holds the state of one parse: the current line, the names seen so far and the growing result.
// `parse` moves the result out, so an object serves for one source.
class SourceParser {
public:
    ParsedSource parse(std::string_view source) {
        if (source.starts_with(kUtf8ByteOrderMark)) source.remove_prefix(kUtf8ByteOrderMark.size());
        while (true) {
            // Counted before the line is parsed, so numbering starts at 1 and `line_` is right for
            // errors and pieces made on the way.
            ++line_;
            size_t end = source.find('\n');
            std::string_view text = source.substr(0, end);
            // Accepts CRLF files: the '\n' is already cut off, and a '\r' left behind would be
            // taken for part of the last token.
            if (text.ends_with('\r')) text.remove_suffix(1);
            parseLine(text);
            // The test comes after parsing so that a last line without a newline is still handled.
            // A source ending in '\n' yields one more, empty, line.
            if (end == std::string_view::npos) break;
            source.remove_prefix(end + 1);
        }
        return std::move(result_);
    }

private:
    void error(const std::string& message) { result_.errors.push_back({line_, message}); }

    void parseLine(std::string_view text) {
        LineScanner scanner(text);
        while (true) {
            // A word is a label only if ':' follows, which is known after reading it. Otherwise
            // the scanner goes back so the same word can be read as the instruction. "a: b: int 5"
            // defines two labels and then parses "int 5".
            size_t start = scanner.position();
            std::string_view name = scanner.word();
            if (name.empty() || !scanner.consume(':')) {
                scanner.rewind(start);
                break;
            }
            // A bad or duplicate label is reported but adds no piece, and the rest of the line is
            // still parsed.
            if (defineLabel(name)) addNamed(SourcePiece::Kind::Label, name);
        }
        if (scanner.atEnd()) return;
        std::string_view word = scanner.word();
        if (word.empty()) {
            error("unexpected '" + std::string(scanner.rest()) + "'");
            return;
        }
        // Handlers return nothing, so a grown error list is the sign of failure. A failed
        // statement may stop in mid-line, and complaining about its leftover text too would only
        // repeat the trouble.
        size_t errorsBefore = result_.errors.size();
        statement(scanner, word);
        if (result_.errors.size() == errorsBefore && !scanner.atEnd()) {
            error("unexpected '" + std::string(scanner.rest()) + "' after the statement");
        }
    }

    void statement(LineScanner& scanner, std::string_view word) {
        Mnemonic mnemonic = splitMnemonic(word);
        std::string_view base = mnemonic.base;
        if (base == "int") return pushInteger(scanner, mnemonic);
        if (base == "real") return pushReal(scanner, mnemonic);
        if (base == "str") return reference(scanner, mnemonic, OP_PUSH_STRING);
        if (base == "lab") return reference(scanner, mnemonic, OP_PUSH_LABEL);
        if (base == "call") return reference(scanner, mnemonic, OP_CALL);
        if (base == "var") return pushVariable(scanner, mnemonic);
        if (base == "cmd") return command(scanner, mnemonic);
        // The handlers above judge their own suffixes. These two have no operand width, so a
        // suffix is refused before they are reached.
        if (mnemonic.hasSuffix && (base == "void" || base == "op")) {
            return error("'" + std::string(base) + "' takes no width suffix");
        }
        if (base == "void") return addBytes({OP_PUSH_VOID});
        if (base == "op") return pushOperator(scanner);
        if (base == ".string") return stringRecord(scanner);
        if (base == ".strings") return stringPool();
        if (base == ".byte") return rawBytes(scanner);
        if (base == ".var") return fixVariable(scanner);
        // Directives are matched with their leading dot and unsplit, so ".byte.8" also ends up
        // here.
        error("unknown instruction '" + std::string(word) + "'");
    }

    // ---- operands ----

    std::optional<Operand> readOperand(LineScanner& scanner, std::string_view what) {
        // Tried first because `token` stops at a quote and would return nothing for a literal.
        if (scanner.atStringLiteral()) {
            std::optional<std::string_view> text = scanner.stringLiteral();
            if (!text) {
                error("unterminated string literal");
                return std::nullopt;
            }
            return Operand{Operand::Kind::Text, 0, *text};
        }
        std::string_view token = scanner.token();
        if (token.empty()) {
            error(std::string(what) + " needs an operand");
            return std::nullopt;
        }
        // Names and numbers cannot be confused: an identifier starts with a letter or '_', a
        // number with a digit or a sign. Thus "x10" is a name and "0x10" is 16.
        if (isIdentifier(token)) return Operand{Operand::Kind::Name, 0, token};
        std::optional<int64_t> number = parseSourceInteger(token);
        if (!number) {
            error("bad number '" + std::string(token) + "'");
            return std::nullopt;
        }
        return Operand{Operand::Kind::Number, *number, {}};
    }

    // A numeric operand as its 32 operand bits.
    std::optional<uint32_t> operandBits(int64_t number, std::string_view what) {
        // The accepted range is the union of signed and unsigned 32 bits, -2147483648 to
        // 4294967295.
        if (number < kMinOperand || number > kMaxOperand) {
            error(std::to_string(number) + " does not fit the 32 bits of " + std::string(what));
            return std::nullopt;
        }
        // The conversion wraps modulo 2^32, so -1 and 4294967295 both give 0xFFFFFFFF and cannot
        // be told apart afterwards.
        return static_cast<uint32_t>(number);
    }

    // The width a suffix fixes; none for no suffix. False when the suffix is bad.
    bool widthOfSuffix(const Mnemonic& mnemonic, std::optional<OperandWidth>& width) {
        // Clears the caller's value first, so an empty `width` together with a true result means
        // that the source left the choice open.
        width.reset();
        if (!mnemonic.hasSuffix) return true;
        width = operandWidthBySuffix(mnemonic.suffix);
        if (width) return true;
        error("unknown width suffix '." + std::string(mnemonic.suffix) + "' of '" +
              std::string(mnemonic.base) + "'");
        return false;
    }

    // Expects an operand already checked against `width`, since just the low bytes that the width
    // covers are appended after the opcode.
    void addInstruction(uint8_t baseOpcode, OperandWidth width, uint32_t operand) {
        std::vector<uint8_t> bytes = {opcodeWithWidth(baseOpcode, width)};
        appendLittleEndian(bytes, operand, operandByteCount(width));
        addBytes(std::move(bytes));
    }

    // An instruction with a numeric operand in the given or the shortest width.
    void addNumericInstruction(const Mnemonic& mnemonic, uint8_t baseOpcode,
                               std::optional<OperandWidth> width, int64_t number) {
        std::optional<uint32_t> bits = operandBits(number, mnemonic.base);
        if (!bits) return;
        // A width written in the source wins over the shortest one, even if it takes more bytes.
        // It is then checked, so a value too large for its suffix is an error and is not cut off.
        OperandWidth chosen = width.value_or(shortestOperandWidth(*bits));
        if (!operandFits(*bits, chosen)) {
            error(std::to_string(number) + " does not fit " + std::string(mnemonic.base) + "." +
                  std::string(operandWidthSuffix(chosen)));
            return;
        }
        addInstruction(baseOpcode, chosen, *bits);
    }

    // ---- instructions ----

    void pushInteger(LineScanner& scanner, const Mnemonic& mnemonic) {
        // "1" is not an operand width but asks for the form with the value inside the opcode, so
        // it must not reach `widthOfSuffix`.
        bool smallForm = mnemonic.hasSuffix && mnemonic.suffix == "1";
        std::optional<OperandWidth> width;
        if (!smallForm && !widthOfSuffix(mnemonic, width)) return;
        std::optional<Operand> operand = readOperand(scanner, "int");
        if (!operand) return;
        if (operand->kind != Operand::Kind::Number) return error("int needs a number");
        bool small = operand->number >= 0 && operand->number < kSmallIntCount;
        if (smallForm && !small) return error("int.1 takes only 0..4");
        // A small value without a suffix takes the one-byte form by itself: "int 3" becomes the
        // single byte OP_SMALL_INT_FIRST + 3. "int.32 3" keeps the long form, because the source
        // fixed it.
        if (smallForm || (small && !width)) {
            return addBytes({static_cast<uint8_t>(OP_SMALL_INT_FIRST + operand->number)});
        }
        addNumericInstruction(mnemonic, OP_PUSH_INT, width, operand->number);
    }

    // Has two notations for one instruction: "real 1.0" converts the decimal text, and "real.bits
    // 0x3F800000" gives the same operand as raw bits. The second can express values that have no
    // decimal form.
    void pushReal(LineScanner& scanner, const Mnemonic& mnemonic) {
        if (mnemonic.hasSuffix && mnemonic.suffix != "bits") {
            return error("unknown width suffix '." + std::string(mnemonic.suffix) + "' of 'real'");
        }
        std::string_view token = scanner.token();
        if (token.empty()) return error("real needs an operand");
        uint32_t bits = 0;
        if (mnemonic.hasSuffix) {
            std::optional<int64_t> number = parseSourceInteger(token);
            if (!number) return error("bad number '" + std::string(token) + "'");
            std::optional<uint32_t> checked = operandBits(*number, "real.bits");
            if (!checked) return;
            bits = *checked;
        } else {
            // `from_chars` accepts a leading '-' but no '+', so the plus is dropped first.
            std::string_view digits = token.starts_with('+') ? token.substr(1) : token;
            float value = 0;
            auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // Three conditions are needed: the status catches malformed and out-of-range text, the
            // end pointer catches trailing characters as in "1.5x", and the last test refuses
            // "inf" and "nan", which `from_chars` reads successfully.
            if (status != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
                return error("bad real number '" + std::string(token) +
                             "' (write infinities and NaNs with real.bits)");
            }
            bits = std::bit_cast<uint32_t>(value);
        }
        // Float bits cannot be shortened like an integer, so the width is fixed at 32 bits.
        addInstruction(OP_PUSH_REAL, OperandWidth::Bits32, bits);
    }

    // str, lab and call: a label, a number, or for str a literal for the pool.
    void reference(LineScanner& scanner, const Mnemonic& mnemonic, uint8_t baseOpcode) {
        std::optional<OperandWidth> width;
        if (!widthOfSuffix(mnemonic, width)) return;
        std::optional<Operand> operand = readOperand(scanner, mnemonic.base);
        if (!operand) return;
        switch (operand->kind) {
            case Operand::Kind::Number:
                return addNumericInstruction(mnemonic, baseOpcode, width, operand->number);
            case Operand::Kind::Name:
                // The name is not looked up here, as its label may stand further down. The piece
                // keeps the opcode and any fixed width until offsets are known.
                return addNamed(SourcePiece::Kind::Reference, operand->name, baseOpcode, width);
            case Operand::Kind::Text: {
                // The three instructions share this function, and the opcode tells them apart: a
                // literal makes sense for a string push, not for a label or a call.
                if (baseOpcode != OP_PUSH_STRING) {
                    return error(std::string(mnemonic.base) + " takes no string");
                }
                std::optional<EncodedText> text = encodeText(operand->name);
                if (!text) return;
                // The number of records so far serves as the next index, so names run "#0", "#1"
                // and so on. It must be taken before the push below changes the size. Equal
                // literals are not merged; each use gets its own record.
                std::string name = kPooledStringPrefix + std::to_string(result_.pooledStrings.size());
                result_.pooledStrings.push_back(namedPiece(SourcePiece::Kind::StringRecord, name));
                result_.pooledStrings.back().text = std::move(*text);
                // The pushed operand is a reference like one to a named label, so the record can
                // be placed later, apart from the code that uses it.
                return addNamed(SourcePiece::Kind::Reference, name, baseOpcode, width);
            }
        }
    }

    void pushVariable(LineScanner& scanner, const Mnemonic& mnemonic) {
        std::optional<OperandWidth> width;
        if (!widthOfSuffix(mnemonic, width)) return;
        std::optional<Operand> operand = readOperand(scanner, "var");
        if (!operand) return;
        if (operand->kind == Operand::Kind::Text) return error("var takes a name or a number");
        if (operand->kind == Operand::Kind::Name) {
            // Noted even though the instruction is symbolic, because the order of first appearance
            // is part of the result.
            noteVariable(operand->name);
            return addNamed(SourcePiece::Kind::VariablePush, operand->name, OP_PUSH_VARIABLE, width);
        }
        // Records the written id as taken. An id outside the variable range is left out of that
        // list, yet the instruction is still built if the number fits its operand.
        noteVariableId(operand->number);
        addNumericInstruction(mnemonic, OP_PUSH_VARIABLE, width, operand->number);
    }

    void command(LineScanner& scanner, const Mnemonic& mnemonic) {
        bool oneByteForm = mnemonic.hasSuffix && mnemonic.suffix == "1";
        std::optional<OperandWidth> width;
        if (!oneByteForm && !widthOfSuffix(mnemonic, width)) return;
        std::optional<Operand> operand = readOperand(scanner, "cmd");
        if (!operand) return;
        // Meaningful for a numeric operand; a name replaces it below and a string is refused.
        int64_t id = operand->number;
        if (operand->kind == Operand::Kind::Name) {
            std::optional<int32_t> named = commandIdByName(operand->name);
            if (!named) return error("unknown command '" + std::string(operand->name) + "'");
            id = *named;
        } else if (operand->kind == Operand::Kind::Text) {
            return error("cmd takes a command name or id");
        }
        // Looked up by id, so a command written by name and the same command written by number
        // lead to the same encoding.
        std::optional<uint8_t> oneByteOpcode = oneByteCommandOpcode(id);
        if (oneByteForm && !oneByteOpcode) {
            return error("cmd.1 takes only the commands 0x22, 0x02, 0x01 and 0x11");
        }
        // Without a suffix the one-byte form is preferred wherever the command has one. An
        // explicit width turns that off and falls through to the general form with an operand.
        if (oneByteForm || (oneByteOpcode && !width)) return addBytes({*oneByteOpcode});
        addNumericInstruction(mnemonic, OP_COMMAND, width, id);
    }

    void pushOperator(LineScanner& scanner) {
        // `;` is an operator here, not a comment.
        if (scanner.consume(';')) {
            // Handled before `token`, which stops at ';' and would report a missing operator.
            return addBytes({OP_OPERATOR_FIRST + static_cast<int>(OPR_END_OF_STATEMENT)});
        }
        std::string_view token = scanner.token();
        if (token.empty()) return error("op needs an operator");
        // Symbols are tried before numbers, so a number is the fallback for an operator that is
        // not written as a symbol.
        std::optional<int> number = operatorNumberBySymbol(token);
        if (!number) {
            std::optional<int64_t> value = parseSourceInteger(token);
            if (!value) return error("unknown operator '" + std::string(token) + "'");
            if (*value < 0 || *value >= kOperatorNumberCount) {
                return error("operator number " + std::string(token) + " is out of range 0..63");
            }
            number = static_cast<int>(*value);
        }
        // The operator number is folded into the opcode, which is why the range check above must
        // come before the narrowing cast.
        addBytes({static_cast<uint8_t>(OP_OPERATOR_FIRST + *number)});
    }

    // ---- directives ----

    void stringRecord(LineScanner& scanner) {
        std::string_view name = scanner.token();
        if (!isIdentifier(name)) return error(".string needs a name, then the string");
        if (!scanner.atStringLiteral()) {
            return error(".string " + std::string(name) + " needs a string literal");
        }
        std::optional<std::string_view> content = scanner.stringLiteral();
        if (!content) return error("unterminated string literal");
        std::optional<EncodedText> text = encodeText(*content);
        // The text is encoded before the name is registered, so a record with a bad string does
        // not claim its label. Both steps report their own errors.
        if (!text || !defineLabel(name)) return;
        // The record piece carries the label name itself, so no separate label piece is added.
        addNamed(SourcePiece::Kind::StringRecord, name);
        result_.pieces.back().text = std::move(*text);
    }

    void stringPool() {
        // Lines count from 1, which leaves 0 free to mean that no pool has been placed.
        if (poolLine_ != 0) {
            return error(".strings appears twice (first on line " + std::to_string(poolLine_) + ")");
        }
        poolLine_ = line_;
        addNamed(SourcePiece::Kind::StringPool, {});
    }

    // Collects the whole list before adding a piece, so one bad number discards the complete
    // directive. ".byte 1, 0xFF" gives a single piece with the bytes 01 FF.
    void rawBytes(LineScanner& scanner) {
        std::vector<uint8_t> bytes;
        do {
            std::string_view token = scanner.token();
            std::optional<int64_t> value = parseSourceInteger(token);
            if (!value) {
                // An empty token means that no number follows, either directly after the directive
                // or after a trailing comma.
                return error(token.empty() ? ".byte needs numbers separated by commas"
                                           : "bad number '" + std::string(token) + "'");
            }
            if (*value < 0 || *value > std::numeric_limits<uint8_t>::max()) {
                return error("byte " + std::string(token) + " is out of range 0..255");
            }
            bytes.push_back(static_cast<uint8_t>(*value));
        } while (scanner.consume(','));
        addBytes(std::move(bytes));
    }

    void fixVariable(LineScanner& scanner) {
        std::string_view name = scanner.token();
        if (!isIdentifier(name)) return error(".var needs a name, then an id");
        std::string_view token = scanner.token();
        std::optional<int64_t> id = parseSourceInteger(token);
        if (!id) return error(".var " + std::string(name) + " needs an id");
        if (*id < 0 || *id >= kVariableIdCount) {
            return error("variable id " + std::string(token) + " is out of range 0..2047");
        }
        // `emplace` leaves an existing entry alone, so the first id stands. Repeating the
        // directive with the same id is accepted; a different id is an error.
        auto [entry, added] = result_.fixedVariableIds.emplace(std::string(name), static_cast<int32_t>(*id));
        if (!added && entry->second != *id) {
            return error("variable '" + std::string(name) + "' was already given id " +
                         std::to_string(entry->second));
        }
        // The id also joins the explicit ones, so it is listed as used even if the named variable
        // never appears in an instruction.
        noteVariableId(*id);
    }

    // ---- bookkeeping ----

    SourcePiece namedPiece(SourcePiece::Kind kind, std::string_view name, uint8_t opcode = 0,
                           std::optional<OperandWidth> width = std::nullopt) const {
        SourcePiece piece;
        piece.kind = kind;
        piece.line = line_;
        piece.name = name;
        piece.opcode = opcode;
        piece.width = width;
        return piece;
    }

    void addNamed(SourcePiece::Kind kind, std::string_view name, uint8_t opcode = 0,
                  std::optional<OperandWidth> width = std::nullopt) {
        result_.pieces.push_back(namedPiece(kind, name, opcode, width));
    }

    // The piece is created first, to get its line and kind, and the bytes are then moved into it.
    void addBytes(std::vector<uint8_t> bytes) {
        addNamed(SourcePiece::Kind::Bytes, {});
        result_.pieces.back().bytes = std::move(bytes);
    }

    bool defineLabel(std::string_view name) {
        if (!isIdentifier(name)) {
            error("bad label name '" + std::string(name) + "'");
            return false;
        }
        // Labels and .string records share this map, so a name can be defined once across both. On
        // a duplicate, `entry` points at the first definition and supplies its line.
        auto [entry, added] = labelLines_.emplace(std::string(name), line_);
        if (!added) {
            error("duplicate label '" + std::string(name) + "' (first defined on line " +
                  std::to_string(entry->second) + ")");
        }
        return added;
    }

    std::optional<EncodedText> encodeText(std::string_view content) {
        EncodedLiteral literal = encodeStringLiteral(content);
        if (!literal.error.empty()) {
            error(literal.error);
            return std::nullopt;
        }
        // Variables inside string insertions count like those in var instructions, so both kinds
        // are passed on to the same bookkeeping.
        for (const NamedVariableSlot& slot : literal.text.namedVariables) noteVariable(slot.name);
        for (int id : literal.text.numberedVariables) noteVariableId(id);
        return std::move(literal.text);
    }

    void noteVariable(std::string_view name) {
        // Just the first sighting is stored, with its line; the set filters later ones while the
        // vector keeps the order.
        if (seenVariables_.emplace(name).second) result_.variables.push_back({std::string(name), line_});
    }

    void noteVariableId(int64_t id) {
        // Duplicates are kept, so the list may hold an id several times.
        if (id >= 0 && id < kVariableIdCount) result_.explicitVariableIds.push_back(static_cast<int32_t>(id));
    }

    int line_ = 0;
    int poolLine_ = 0;  // the line of .strings, 0 when none yet
    std::map<std::string, int, std::less<>> labelLines_;
    std::set<std::string, std::less<>> seenVariables_;
    ParsedSource result_;
};

}  // namespace

ParsedSource parseSource(std::string_view source) { return SourceParser().parse(source); }

}  // namespace vela::tools
