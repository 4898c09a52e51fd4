#include "tools/code_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vela::tools {
namespace {

// The plain way to the same layout: widen every reference that does not fit, lay out
// again, until nothing changes.
std::vector<uint64_t> layOutPlainly(std::vector<LayoutPiece>& pieces) {
    while (true) {
        std::vector<uint64_t> offsets;
        uint64_t offset = 0;
        for (const LayoutPiece& piece : pieces) {
            offsets.push_back(offset);
            offset += piece.relaxedTarget ? 1 + operandByteCount(piece.width) : piece.size;
        }
        offsets.push_back(offset);
        bool widened = false;
        for (LayoutPiece& piece : pieces) {
            if (!piece.relaxedTarget) continue;
            OperandWidth needed = shortestOperandWidth(offsets[*piece.relaxedTarget]);
            if (needed > piece.width) {
                piece.width = needed;
                widened = true;
            }
        }
        if (!widened) return offsets;
    }
}

std::vector<OperandWidth> widthsOf(const std::vector<LayoutPiece>& pieces) {
    std::vector<OperandWidth> widths;
    for (const LayoutPiece& piece : pieces) widths.push_back(piece.width);
    return widths;
}

// Pieces around the 255/256 and 65535/65536 boundaries, where widening one reference can
// push another one's target over.
TEST(CodeLayoutTest, MatchesThePlainFixedPointIteration) {
    std::mt19937 random(7);
    auto below = [&random](uint32_t bound) {
        return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random);
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<LayoutPiece> pieces;
        size_t count = 2 + below(60);
        uint64_t roughEnd = round % 2 == 0 ? 256 : 65536;
        for (size_t i = 0; i < count; ++i) {
            LayoutPiece piece;
            if (below(2) == 0) {
                piece.relaxedTarget = below(static_cast<uint32_t>(count));
            } else {
                piece.size = below(static_cast<uint32_t>(2 * roughEnd / count));
            }
            pieces.push_back(piece);
        }
        std::vector<LayoutPiece> plain = pieces;
        std::vector<uint64_t> expected = layOutPlainly(plain);
        EXPECT_EQ(layOutCode(pieces), expected) << "round " << round;
        EXPECT_EQ(widthsOf(pieces), widthsOf(plain)) << "round " << round;
    }
}

// Widening a piece moves what follows it, not its own start: a reference to the piece at
// 255 keeps its 8 bits while that piece widens.
TEST(CodeLayoutTest, KeepsTheStartOfAWideningPiece) {
    std::vector<LayoutPiece> pieces(4);
    pieces[0].size = 255;
    pieces[1].relaxedTarget = 3;  // at 255, naming a piece beyond 255: widens
    pieces[2].relaxedTarget = 1;  // names the start of piece 1, which stays at 255
    pieces[3].size = 1;
    std::vector<uint64_t> offsets = layOutCode(pieces);
    EXPECT_EQ(pieces[1].width, OperandWidth::Bits16);
    EXPECT_EQ(pieces[2].width, OperandWidth::Bits8);
    EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 255, 258, 260, 261}));
}

// References in the reverse order of a chain at the 16-bit boundary: each one's target
// crosses 65535 only after the next one has widened. The plain iteration needs one pass
// per link; the result must be the same.
TEST(CodeLayoutTest, SettlesAChainOfWideningsAtThe16BitBoundary) {
    constexpr size_t kLinks = 200;
    std::vector<LayoutPiece> pieces;
    for (size_t link = kLinks; link >= 1; --link) {
        LayoutPiece reference;
        reference.relaxedTarget = kLinks + 1 + (kLinks - link);  // the target of link i
        pieces.push_back(reference);
    }
    LayoutPiece padding;
    padding.size = 65536 - 2 * (kLinks - 1) - 3 * kLinks;  // link i's target at 65536 - 2 (i - 1)
    pieces.push_back(padding);
    for (size_t link = 0; link < kLinks; ++link) {
        LayoutPiece target;
        target.size = 2;
        pieces.push_back(target);
    }
    std::vector<LayoutPiece> plain = pieces;
    std::vector<uint64_t> expected = layOutPlainly(plain);
    EXPECT_EQ(layOutCode(pieces), expected);
    EXPECT_EQ(widthsOf(pieces), widthsOf(plain));
    EXPECT_EQ(pieces.front().width, OperandWidth::Bits32);
}

}  // namespace
}  // namespace vela::tools
