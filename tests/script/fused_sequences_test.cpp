// Fused sequences: the interpreter runs a statement, a conditional jump or a jump on
// integers as one step, with exactly the effects of its instructions one by one. The trace
// makes the interpreter run them one by one, so each script runs both ways here and must
// leave the same variables, boxes (with their positions), stack and pool behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/fused_sequence.h"
#include "script/prepared_code.h"
#include "script_harness.h"
#include "tools/assembler.h"

namespace vela::testing {

namespace {

// Ids 0 to 7 are described, whether a script uses them or not. Names get ids from 0 in order of
// first use, so a script's ninth name would escape the comparison; every_operator uses six, a to
// f.
constexpr int32_t kVariablesCompared = 8;

// The defaulted equality takes in every member, so a member added here joins the last check of the
// test without further change, once runScript fills it.
struct Outcome {
    std::vector<std::string> variables;
    std::vector<std::string> boxes;
    int32_t stackDepth = 0;
    int32_t peak = 0;
    int32_t freeCells = 0;
    int32_t usedFree = 0;
    int32_t quitState = 0;
    int32_t pos = 0;
    bool operator==(const Outcome&) const = default;
};

// The type number goes in front so that values of different types never look alike: the integer 1
// and the string "1" get different texts. Values other than strings are told apart by their
// integer member, and a variable without a value gives "none".
std::string describe(const Value* value) {
    if (!value) return "none";
    std::string text = std::to_string(value->type) + ":";
    if (value->type == VT_STRING) return text + std::string(stringText(value->string));
    return text + std::to_string(value->integer);
}

// Cells taken and returned before the script runs, so that even its first statements find
// used cells free (a fresh pool has none, and a sequence then runs one by one).
constexpr int32_t kWarmCells = 16;

// Each run gets a harness of its own, so nothing carries over from the run it is compared with.
// The trace flag and the warmed pool must be in place before h.run, which takes the script to its
// end; the state is read after that.
Outcome runScript(const char* source, int32_t poolCapacity, bool warm, bool oneByOne) {
    ScriptHarness h(poolCapacity);
    h.engine.shell.trace = oneByOne;
    if (warm) {
        // All sixteen cells are held before the first goes back, which makes them sixteen
        // different cells; returning each one at once could hand out the same cell again. The
        // cases with pools of 7 and 4 cells turn warming off, as they are smaller than this.
        std::vector<Value*> cells;
        for (int32_t i = 0; i < kWarmCells; ++i) cells.push_back(takeCell(h.engine.script.pool));
        for (Value* cell : cells) returnCell(h.engine.script.pool, cell);
    }
    ScriptTask& task = h.run(source);
    Outcome outcome;
    for (int32_t id = 0; id < kVariablesCompared; ++id) outcome.variables.push_back(describe(h.variable(id)));
    // The caption holds the position an error was reported at, so comparing it also checks that a
    // fused step reports the same place.
    for (const ScriptHarness::Box& box : h.boxes()) outcome.boxes.push_back(box.caption + " | " + box.text);
    outcome.stackDepth = h.stackDepth();
    outcome.peak = peakCellCount(h.engine.script.pool);
    outcome.freeCells = h.freeCellCount();
    outcome.usedFree = h.engine.script.pool.usedFree;
    outcome.quitState = h.engine.shell.quitState;
    // The position is compared too because a fused step moves over several instructions at once
    // and must still stop where the single steps stop.
    outcome.pos = task.code.pos;
    return outcome;
}

// A case names just what differs from the usual run: the default pool, warmed. Pool size matters
// because a sequence may run as one step or not depending on the cells it finds.
struct FusedCase {
    const char* name;
    const char* source;
    int32_t poolCapacity = kDefaultPoolCapacity;
    bool warm = true;
};

class FusedSequences : public ::testing::TestWithParam<FusedCase> {};

// Variables and boxes are compared first because their strings print readably on failure. The
// comparison of the whole outcome then covers the numbers as well, so it also fails whenever one
// of the first two does.
TEST_P(FusedSequences, GiveWhatTheInstructionsOneByOneGive) {
    Outcome fused = runScript(GetParam().source, GetParam().poolCapacity, GetParam().warm, false);
    Outcome oneByOne = runScript(GetParam().source, GetParam().poolCapacity, GetParam().warm, true);
    EXPECT_EQ(fused.variables, oneByOne.variables);
    EXPECT_EQ(fused.boxes, oneByOne.boxes);
    EXPECT_EQ(fused, oneByOne) << "stack, pool or position";
}

// The loop of the interpreter's benchmark, small.
constexpr const char* kLoop = R"(
        var i
        int 0
        op =
        op ;
        var s
        int 0
        op =
        op ;
loop:   lab done
        var i
        int 20
        op <
        cmd ifgoto
        var s
        var s
        var i
        int 3
        op *
        op +
        op =
        op ;
        var i
        op ++
        op ;
        lab loop
        cmd goto
done:   cmd end
)";

// Both runs are compared with each other, so no expected values stand here. The loop ends with i =
// 20 and s = 3 * (0 + ... + 19) = 570. In every_operator, d is ((-7 >> 2) ^ -7) | 2 = (-2 ^ -7) |
// 2 = 7. Many later cases put a string, a real or an unassigned variable where a sequence expects
// an integer, or jump into the middle of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FusedSequences,
    ::testing::Values(
        FusedCase{"loop", kLoop},
        FusedCase{"loop_in_a_fresh_pool", kLoop, kDefaultPoolCapacity, false},
        FusedCase{"loop_in_a_pool_that_grows_its_peak", kLoop, 7, false},
        FusedCase{"loop_in_an_exhausted_pool", kLoop, 4, false},
        FusedCase{"every_operator",
                  "var a\nint -7\nop =\nop ;\nvar b\nint 2\nop =\nop ;\n"
                  "var c\nvar a\nvar b\nop \\\nvar a\nvar b\nop %\nop <<\nop =\nop ;\n"
                  "var d\nvar a\nvar b\nop >>\nvar a\nop ^\nvar b\nop |\nop =\nop ;\n"
                  "var e\nvar a\nvar b\nop >=\nvar a\nvar b\nop <=\nop &&\nvar b\nop ||\nop =\nop ;\n"
                  "var f\nvar a\nvar b\nop ==\nvar a\nvar b\nop !=\nop &\nvar a\nop -\nop =\nop ;\n"
                  "var a\nint 5\nop +=\nop ;\nvar b\nvar a\nop -=\nop ;\nvar c\nop --\nop ;\ncmd end\n"},
        FusedCase{"division_by_zero_keeps_the_position_of_the_last_command",
                  "var a\nint 5\nop =\nop ;\nvar b\nint 0\nop =\nop ;\nlab next\ncmd goto\n"
                  "next: var c\nvar a\nvar b\nop \\\nop =\nop ;\ncmd end\n"},
        FusedCase{"remainder_by_zero",
                  "var a\nint 5\nop =\nop ;\nlab x\ncmd goto\nx: var c\nvar a\nint 0\nop %\nop =\nop ;\n"},
        FusedCase{"unknown_variable_read", "int 1\ncmd line\nvar a\nvar zz\nint 1\nop +\nop =\nop ;\ncmd end\n"},
        FusedCase{"string_changed_by_an_integer", "var a\nstr \"x\"\nop =\nop ;\nvar a\nint 1\nop +=\nop ;\ncmd end\n"},
        FusedCase{"string_replaced_by_an_integer", "var a\nstr \"x\"\nop =\nop ;\nvar a\nint 1\nop =\nop ;\ncmd end\n"},
        FusedCase{"real_incremented", "var a\nreal 1.5\nop =\nop ;\nvar a\nop ++\nop ;\ncmd end\n"},
        FusedCase{"unassigned_variable_incremented", "var a\nop ++\nop ;\nvar b\nint 2\nop +=\nop ;\ncmd end\n"},
        FusedCase{"statement_leaves_a_value", "var a\nint 0\nop =\nop ;\nint 9\nvar a\nint 2\nop =\nop ;\ncmd end\n"},
        FusedCase{"jump_into_the_middle_of_a_statement",
                  "var a\nint 1\nop =\nop ;\nlab mid\ncmd goto\nvar a\nmid: var a\nint 1\nop +\nop =\nop ;\ncmd end\n"},
        FusedCase{"jump_onto_the_expression_of_a_jump",
                  "var a\nint 0\nop =\nop ;\nlab cond\ncmd goto\nlab out\ncond: var a\nint 1\nop ==\ncmd ifgoto\n"
                  "out: cmd end\n"},
        FusedCase{"conditional_jump_on_a_string",
                  "var a\nstr \"x\"\nop =\nop ;\nlab out\nvar a\ncmd ifgoto\nout: cmd end\n"},
        FusedCase{"nifgoto_both_ways",
                  "var a\nint 3\nop =\nop ;\nlab one\nvar a\ncmd nifgoto\ncmd end\n"
                  "one: lab two\nvar a\nint 3\nop -\ncmd nifgoto\nvar b\nint 1\nop =\nop ;\ntwo: cmd end\n"},
        FusedCase{"jump_outside_the_code", "lab.32 -1\ncmd goto\n"},
        FusedCase{"chain_stops_at_a_statement_that_does_not_apply",
                  "var a\nstr \"x\"\nop =\nop ;\nvar b\nint 0\nop =\nop ;\nvar b\nint 1\nop =\nop ;\n"
                  "var a\nint 1\nop +=\nop ;\nvar b\nint 2\nop +=\nop ;\ncmd end\n"},
        FusedCase{"jump_leads_to_a_statement_that_does_not_apply",
                  "var a\nstr \"x\"\nop =\nop ;\nlab x\ncmd goto\nx: var a\nop ++\nop ;\ncmd end\n"}),
    CaseName());

// Which sequences a script is prepared with: where they start and what they are.
struct RecognitionCase {
    const char* name;
    const char* source;
    bool fused;
    // Read only when `fused` is true; in the other cases the default says nothing.
    FusedKind kind = FusedKind::Jump;
};

class Recognition : public ::testing::TestWithParam<RecognitionCase> {};

// Nothing is executed here: the source is assembled and prepared, and the entry for position 0 is
// examined. A fused source must therefore be one sequence from its first instruction, followed by
// a single `cmd end`, or the check of `end` fails.
TEST_P(Recognition, FindsTheSequenceAtTheStart) {
    std::vector<uint8_t> code = tools::assemble(GetParam().source, "test").code;
    ASSERT_FALSE(code.empty());
    std::shared_ptr<const PreparedCode> prepared = prepareCode(code.data(), static_cast<int32_t>(code.size()));
    // A negative entry means that no sequence starts at this position; otherwise it is an index
    // into `sequences`.
    int32_t index = prepared->sequenceAt[0];
    ASSERT_EQ(index >= 0, GetParam().fused);
    // The return has to come before the lookup, since a negative index cast to size_t would reach
    // far outside the vector.
    if (!GetParam().fused) return;
    const FusedSequence& sequence = prepared->sequences[static_cast<size_t>(index)];
    EXPECT_EQ(sequence.kind, GetParam().kind);
    EXPECT_EQ(sequence.end, static_cast<int32_t>(code.size()) - 2) << "up to the final end command (2 bytes)";
}

// The label pushed first belongs to a jump's sequence, so `lab x` counts as its start. The refused
// sources come close to accepted ones: a real operand, a division whose result is a real, no `op
// ;`, a value too many under the assignment, or a negative jump target.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recognition,
    ::testing::Values(
        RecognitionCase{"assignment", "var a\nvar b\nint 3\nop *\nop =\nop ;\ncmd end\n", true, FusedKind::Assign},
        RecognitionCase{"add_assignment", "var a\nint 3\nop +=\nop ;\ncmd end\n", true, FusedKind::AddAssign},
        RecognitionCase{"decrement", "var a\nop --\nop ;\ncmd end\n", true, FusedKind::Decrement},
        RecognitionCase{"conditional_jump", "lab x\nvar a\nint 3\nop <\ncmd ifgoto\nx: cmd end\n", true,
                        FusedKind::JumpIfZero},
        RecognitionCase{"jump", "lab x\ncmd goto\nx: cmd end\n", true, FusedKind::Jump},
        RecognitionCase{"real_operand", "var a\nreal 1\nop =\nop ;\ncmd end\n", false},
        RecognitionCase{"division_gives_a_real", "var a\nint 1\nint 2\nop /\nop =\nop ;\ncmd end\n", false},
        RecognitionCase{"no_end_of_statement", "var a\nint 1\nop =\ncmd end\n", false},
        RecognitionCase{"two_values_left", "var a\nint 1\nint 2\nop =\nop ;\ncmd end\n", false},
        RecognitionCase{"conditional_jump_to_a_negative_label", "lab.32 -4\nint 0\ncmd ifgoto\ncmd end\n", false}),
    CaseName());

}  // namespace

}  // namespace vela::testing
