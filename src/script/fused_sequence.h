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

enum class TermKind : uint8_t { Variable, Integer, Operator };

// One push or operator of the expression, in the order of the code.
struct Term {
    TermKind kind = TermKind::Integer;
    uint8_t op = 0;       // Operator: the operator number
    int32_t operand = 0;  // Variable: its id; Integer: the number
};

inline constexpr int kMaxFusedTerms = 8;

struct FusedSequence {
    FusedKind kind = FusedKind::Jump;
    uint8_t termCount = 0;
    // The most cells the instructions one by one hold at once beyond what they started
    // with (rounded up): the pool must have that many cells that have been used before.
    uint8_t cellsNeeded = 0;
    int32_t target = 0;  // the variable assigned, or the label jumped to
    int32_t end = 0;     // the offset after the sequence
    std::array<Term, kMaxFusedTerms> terms{};
};

// The sequence whose first instruction starts at `offset`, if one does.
std::optional<FusedSequence> recogniseSequence(const uint8_t* code, int32_t size, int32_t offset);

}  // namespace vela
