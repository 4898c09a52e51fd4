#include "script/fused_sequence.h"

#include <algorithm>
#include <iterator>

#include "script/integer_rules.h"
#include "script/opcode_table.h"
#include "script/variables.h"

namespace vela {

namespace {

// The command ids of the jumps.
constexpr uint32_t kGotoIds[2] = {0x00, 0x01};
constexpr uint32_t kIfgotoId = 0x02;
constexpr uint32_t kNifgotoId = 0x03;

// One decoded instruction.
struct Decoded {
    Action action = Action::Invalid;
    int32_t type = 0;
    uint8_t opcode = 0;
    uint32_t operand = 0;
    int32_t next = 0;  // the offset after it
};

std::optional<Decoded> decodeAt(const uint8_t* code, int32_t size, int32_t offset) {
    if (offset < 0 || offset >= size) return std::nullopt;
    Decoded decoded;
    decoded.opcode = code[offset];
    const OpcodeInfo& info = kOpcodes[decoded.opcode];
    if (info.action == Action::Invalid || info.width > size - offset - 1) return std::nullopt;
    decoded.action = info.action;
    decoded.type = info.type;
    for (int i = info.width - 1; i >= 0; --i) decoded.operand = decoded.operand << 8 | code[offset + 1 + i];
    decoded.next = offset + 1 + info.width;
    return decoded;
}

bool isPushOf(const Decoded& decoded, int32_t type) {
    return (decoded.action == Action::Push || decoded.action == Action::PushByte) && decoded.type == type;
}

bool isOperator(const Decoded& decoded, int k) {
    return decoded.action == Action::Operator && decoded.opcode - OP_OPERATOR_FIRST == k;
}

// The command a command instruction calls, or none.
std::optional<uint32_t> commandOf(const Decoded& decoded) {
    if (decoded.action == Action::Command) return decoded.operand;
    if (decoded.action == Action::OneByteCommand) {
        return static_cast<uint32_t>(kOneByteCommands[decoded.opcode - OP_GLOBAL]);
    }
    return std::nullopt;
}

// The cells the instructions hold, counted as they run: one per push, one more while an
// operator holds both operands and its result.
struct CellCount {
    int32_t held = 0;
    int32_t most = 0;
    void add(int32_t cells) {
        held += cells;
        most = std::max(most, held);
    }
};

// Reads the expression from `offset` into the sequence's steps; the offset after it, or
// none when no expression of one value starts there. Pushes wait on a stack of operands
// until their operator takes them; what an operator gives is a Result.
std::optional<int32_t> readExpression(const uint8_t* code, int32_t size, int32_t offset, FusedSequence& sequence,
                                      CellCount& cells) {
    Operand operands[kMaxFusedTerms];
    int depth = 0;
    for (int terms = 0;; ++terms) {
        std::optional<Decoded> decoded = decodeAt(code, size, offset);
        if (!decoded) break;
        const int k = decoded->opcode - OP_OPERATOR_FIRST;
        const bool isPush =
            decoded->action == Action::PushSmallInt || isPushOf(*decoded, VT_INT) ||
            (isPushOf(*decoded, VT_VARIABLE) && decoded->operand < static_cast<uint32_t>(kVariableIdCount));
        const bool isIntegerOperator = decoded->action == Action::Operator && depth >= 2 && hasIntegerResult(k);
        // A variable id no table can have is left to the instructions (their error).
        if (!isPush && !isIntegerOperator) break;
        if (terms == kMaxFusedTerms) return std::nullopt;
        if (isPush) {
            Operand& operand = operands[depth++];
            if (decoded->action == Action::PushSmallInt) {
                operand = {OperandSource::Integer, decoded->opcode - OP_SMALL_INT_FIRST};
            } else {
                operand = {decoded->type == VT_VARIABLE ? OperandSource::Variable : OperandSource::Integer,
                           static_cast<int32_t>(decoded->operand)};
            }
            cells.add(1);
        } else {
            depth -= 2;
            sequence.steps[sequence.stepCount++] = {static_cast<uint8_t>(k), operands[depth], operands[depth + 1]};
            operands[depth++] = {OperandSource::Result, 0};
            cells.add(1);   // the result, taken while both operands are held
            cells.add(-2);  // the operands released
        }
        offset = decoded->next;
    }
    if (depth != 1) return std::nullopt;
    if (sequence.stepCount == 0) sequence.steps[sequence.stepCount++] = {kTakeOperand, operands[0], {}};
    return offset;
}

std::optional<FusedSequence> recogniseStatement(const uint8_t* code, int32_t size, const Decoded& first) {
    FusedSequence sequence;
    sequence.target = static_cast<int32_t>(first.operand);
    CellCount cells;
    cells.add(1);  // the destination's name
    std::optional<Decoded> next = decodeAt(code, size, first.next);
    if (!next) return std::nullopt;
    int32_t afterOperator = 0;
    if (isOperator(*next, OPR_INCREMENT) || isOperator(*next, OPR_DECREMENT)) {
        sequence.kind = isOperator(*next, OPR_INCREMENT) ? FusedKind::Increment : FusedKind::Decrement;
        afterOperator = next->next;
    } else {
        std::optional<int32_t> afterExpression = readExpression(code, size, first.next, sequence, cells);
        if (!afterExpression) return std::nullopt;
        std::optional<Decoded> assignment = decodeAt(code, size, *afterExpression);
        if (!assignment) return std::nullopt;
        if (isOperator(*assignment, OPR_ASSIGN)) {
            sequence.kind = FusedKind::Assign;
        } else if (isOperator(*assignment, OPR_ADD_ASSIGN)) {
            sequence.kind = FusedKind::AddAssign;
        } else if (isOperator(*assignment, OPR_SUBTRACT_ASSIGN)) {
            sequence.kind = FusedKind::SubtractAssign;
        } else {
            return std::nullopt;
        }
        afterOperator = assignment->next;
    }
    cells.add(1);  // an arithmetic result made while the value is held
    std::optional<Decoded> statementEnd = decodeAt(code, size, afterOperator);
    if (!statementEnd || !isOperator(*statementEnd, OPR_END_OF_STATEMENT)) return std::nullopt;
    sequence.end = statementEnd->next;
    sequence.cellsNeeded = static_cast<uint8_t>(cells.most);
    return sequence;
}

std::optional<FusedSequence> recogniseJump(const uint8_t* code, int32_t size, const Decoded& first) {
    FusedSequence sequence;
    sequence.target = static_cast<int32_t>(first.operand);
    CellCount cells;
    cells.add(1);  // the label
    std::optional<Decoded> next = decodeAt(code, size, first.next);
    if (!next) return std::nullopt;
    std::optional<uint32_t> command = commandOf(*next);
    if (command && std::find(std::begin(kGotoIds), std::end(kGotoIds), *command) != std::end(kGotoIds)) {
        sequence.kind = FusedKind::Jump;
        sequence.end = next->next;
        sequence.cellsNeeded = static_cast<uint8_t>(cells.most);
        return sequence;
    }
    // A conditional jump to a negative label is an error when it jumps: left to the command.
    if (sequence.target < 0) return std::nullopt;
    std::optional<int32_t> afterExpression = readExpression(code, size, first.next, sequence, cells);
    if (!afterExpression) return std::nullopt;
    std::optional<Decoded> jump = decodeAt(code, size, *afterExpression);
    if (!jump) return std::nullopt;
    command = commandOf(*jump);
    if (command == kIfgotoId) {
        sequence.kind = FusedKind::JumpIfZero;
    } else if (command == kNifgotoId) {
        sequence.kind = FusedKind::JumpIfNonZero;
    } else {
        return std::nullopt;
    }
    sequence.end = jump->next;
    sequence.cellsNeeded = static_cast<uint8_t>(cells.most);
    return sequence;
}

}  // namespace

std::optional<FusedSequence> recogniseSequence(const uint8_t* code, int32_t size, int32_t offset) {
    std::optional<Decoded> first = decodeAt(code, size, offset);
    if (!first) return std::nullopt;
    std::optional<FusedSequence> sequence;
    if (isPushOf(*first, VT_VARIABLE) && first->operand < static_cast<uint32_t>(kVariableIdCount)) {
        sequence = recogniseStatement(code, size, *first);
    } else if (isPushOf(*first, VT_LABEL)) {
        sequence = recogniseJump(code, size, *first);
    }
    if (sequence) sequence->start = offset;
    return sequence;
}

}  // namespace vela
