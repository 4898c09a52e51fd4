// Laying out assembled code: the offset of every piece, with the operand width of each label
// reference chosen from the offset it names. A reference starts narrow and is widened only
// when its target's offset does not fit, which gives the narrowest consistent layout; the
// assembler and the disassembler (which predicts the assembler's choice) share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/operand_width.h"

namespace vela::tools {

struct LayoutPiece {
    uint64_t size = 0;                         // bytes, for a piece without a relaxed reference
    std::optional<size_t> relaxedTarget;       // a one-operand instruction naming this piece's start
    OperandWidth width = OperandWidth::Bits8;  // the relaxed reference's width: in, start; out, chosen
};

// Sets the widths of the relaxed references and returns the offset of every piece, plus the
// end offset as the last element. Takes O(n log n) time whatever the input.
std::vector<uint64_t> layOutCode(std::vector<LayoutPiece>& pieces);

}  // namespace vela::tools
