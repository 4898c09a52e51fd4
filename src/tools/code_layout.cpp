#include "tools/code_layout.h"

#include <algorithm>
#include <limits>

namespace vela::tools {

namespace {

// A slack that never runs out: 32-bit operands do not widen further.
constexpr int64_t kUnlimitedSlack = std::numeric_limits<int64_t>::max() / 4;

uint64_t pieceSize(const LayoutPiece& piece) {
    if (!piece.relaxedTarget) return piece.size;
    return 1 + static_cast<uint64_t>(operandByteCount(piece.width));  // opcode + operand
}

int64_t largestOperand(OperandWidth width) {
    switch (width) {
        case OperandWidth::Bits8: return std::numeric_limits<uint8_t>::max();
        case OperandWidth::Bits16: return std::numeric_limits<uint16_t>::max();
        case OperandWidth::Bits32: return std::numeric_limits<uint32_t>::max();
    }
    return std::numeric_limits<uint32_t>::max();
}

std::vector<uint64_t> offsetsOf(const std::vector<LayoutPiece>& pieces) {
    std::vector<uint64_t> offsets;
    offsets.reserve(pieces.size() + 1);
    uint64_t offset = 0;
    for (const LayoutPiece& piece : pieces) {
        offsets.push_back(offset);
        offset += pieceSize(piece);
    }
    offsets.push_back(offset);
    return offsets;
}

// The slack of every reference (how far its target may still move before the operand
// overflows), with "add d to the references from `first` on" and "find one below zero" in
// logarithmic time: a segment tree of minimums with pending additions.
class SlackTree {
public:
    explicit SlackTree(const std::vector<int64_t>& slack) {
        while (leafCount_ < slack.size()) leafCount_ *= 2;
        minimum_.assign(2 * leafCount_, kUnlimitedSlack);
        pending_.assign(2 * leafCount_, 0);
        std::copy(slack.begin(), slack.end(), minimum_.begin() + static_cast<std::ptrdiff_t>(leafCount_));
        for (size_t node = leafCount_ - 1; node >= 1; --node) {
            minimum_[node] = std::min(minimum_[2 * node], minimum_[2 * node + 1]);
        }
    }

    // Adds `delta` to the slack of the references first..last-1.
    void add(size_t first, size_t last, int64_t delta) { add(1, 0, leafCount_, first, last, delta); }

    // A reference whose slack is below zero.
    std::optional<size_t> findNegative() const {
        if (minimum_[1] >= 0) return std::nullopt;
        size_t node = 1;
        int64_t above = 0;  // the additions pending in the ancestors
        while (node < leafCount_) {
            above += pending_[node];
            node = minimum_[2 * node] + above < 0 ? 2 * node : 2 * node + 1;
        }
        return node - leafCount_;
    }

private:
    void add(size_t node, size_t nodeFirst, size_t nodeLast, size_t first, size_t last, int64_t delta) {
        if (last <= nodeFirst || nodeLast <= first) return;
        if (first <= nodeFirst && nodeLast <= last) {
            minimum_[node] += delta;
            pending_[node] += delta;
            return;
        }
        size_t middle = (nodeFirst + nodeLast) / 2;
        add(2 * node, nodeFirst, middle, first, last, delta);
        add(2 * node + 1, middle, nodeLast, first, last, delta);
        minimum_[node] = std::min(minimum_[2 * node], minimum_[2 * node + 1]) + pending_[node];
    }

    size_t leafCount_ = 1;
    std::vector<int64_t> minimum_;  // of the subtree, its own pending addition included
    std::vector<int64_t> pending_;  // added to the whole subtree
};

int64_t slackOf(OperandWidth width, uint64_t targetOffset) {
    if (width == OperandWidth::Bits32) return kUnlimitedSlack;
    return largestOperand(width) - static_cast<int64_t>(targetOffset);
}

}  // namespace

std::vector<uint64_t> layOutCode(std::vector<LayoutPiece>& pieces) {
    // The references in the order of their targets: widening a piece moves the targets after
    // it, which are then a suffix of this order.
    std::vector<size_t> references;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].relaxedTarget) references.push_back(i);
    }
    if (references.empty()) return offsetsOf(pieces);
    std::stable_sort(references.begin(), references.end(),
                     [&](size_t a, size_t b) { return *pieces[a].relaxedTarget < *pieces[b].relaxedTarget; });

    std::vector<uint64_t> offsets = offsetsOf(pieces);
    std::vector<int64_t> slack;
    slack.reserve(references.size());
    for (size_t reference : references) {
        slack.push_back(slackOf(pieces[reference].width, offsets[*pieces[reference].relaxedTarget]));
    }
    SlackTree tree(slack);
    // Each reference widens at most twice; every widening is forced by the offsets so far,
    // which only grow, so the result is the narrowest consistent layout.
    while (std::optional<size_t> overflowing = tree.findNegative()) {
        LayoutPiece& piece = pieces[references[*overflowing]];
        OperandWidth old = piece.width;
        piece.width = old == OperandWidth::Bits8 ? OperandWidth::Bits16 : OperandWidth::Bits32;
        int64_t slackGain = piece.width == OperandWidth::Bits32
                                ? kUnlimitedSlack
                                : largestOperand(piece.width) - largestOperand(old);
        tree.add(*overflowing, *overflowing + 1, slackGain);
        auto firstMoved = std::upper_bound(
            references.begin(), references.end(), references[*overflowing],
            [&](size_t widened, size_t reference) { return widened < *pieces[reference].relaxedTarget; });
        int64_t growth = operandByteCount(piece.width) - operandByteCount(old);
        tree.add(static_cast<size_t>(firstMoved - references.begin()), references.size(), -growth);
    }
    return offsetsOf(pieces);
}

}  // namespace vela::tools
