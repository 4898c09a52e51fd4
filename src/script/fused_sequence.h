// Sequences of instructions that the interpreter can run as one step: a statement that
// gives a scalar variable the value of an integer expression (=, +=, -=, ++, --), a
// conditional jump on an integer expression, and a jump. The expression is a few pushes of
// variables and integers combined by operators that give integers. They are recognised
// once per script (prepared_code.h); when the task's values are as expected the step gives
// exactly what the instructions one by one would, without a cell of the pool for the
// temporaries (fused_execution.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vela {

enum class FusedKind : uint8_t {
    Assign,          // var D; EXPR; op =; op ;
    AddAssign,       // var D; EXPR; op +=; op ;
    SubtractAssign,  // var D; EXPR; op -=; op ;
    Increment,       // var D; op ++; op ;
    Decrement,       // var D; op --; op ;
    JumpIfZero,      // lab L; EXPR; ifgoto
    JumpIfNonZero,   // lab L; EXPR; nifgoto
    Jump,            // lab L; goto
};

// Where an operand of a step comes from.
enum class OperandSource : uint8_t {
    Variable,  // a scalar variable, by id (0 to kVariableIdCount - 1)
    Integer,   // the number in the code
    Result,    // the result of an earlier step, the latest first
};

struct Operand {
    OperandSource source = OperandSource::Integer;
    int32_t value = 0;  // the id or the number
};

// The operator number that only takes its left operand as the expression's value.
inline constexpr uint8_t kTakeOperand = 0xFF;

// One operator of the expression with its operands; the pushes before it that it takes
// are read where it runs, which gives the same numbers since nothing between changes them.
struct Step {
    uint8_t op = kTakeOperand;
    Operand left;
    Operand right;
};

// At most this many pushes and operators in the expression, so this many operators.
inline constexpr int kMaxFusedTerms = 9;
inline constexpr int kMaxFusedSteps = kMaxFusedTerms / 2;

struct FusedSequence {
    FusedKind kind = FusedKind::Jump;
    uint8_t stepCount = 0;
    // The most cells the instructions one by one hold at once beyond what they started
    // with (rounded up): the pool must have that many cells that have been used before.
    uint8_t cellsNeeded = 0;
    int32_t target = 0;  // the variable assigned, or the label jumped to
    int32_t start = 0;   // the offset of its first instruction
    int32_t end = 0;     // the offset after the sequence
    // The sequences (indexes in PreparedCode) that start at `end` and at `target` for a
    // jump; -1 none.
    int32_t endSequence = -1;
    int32_t targetSequence = -1;
    std::array<Step, kMaxFusedSteps> steps{};
};

// The sequence whose first instruction starts at `offset`, if one does.
std::optional<FusedSequence> recogniseSequence(const uint8_t* code, int32_t size, int32_t offset);

}  // namespace vela
