// Counting the output of a stretch of stored bytes from masks of its bytes, 64 at a time,
// without following its tokens, so that the pieces of a large member learn where their output
// goes at a fraction of the cost of unpacking them. The block loops (portable and vector)
// each give their masks; the arithmetic is shared.
//
// An escape that is not itself escaped starts a token; in a run of escapes the first, third,
// fifth... start tokens, so a run of even length is pairs (0xFF each) and one of odd length
// ends with a back-reference whose code byte follows the run. With E escape bytes and C code
// bytes, E + C bytes form pairs and back-references two by two, and the output is
//   stored bytes − (E + C) / 2 + 2 × C + the sum of (code & 3)
// (a literal gives one byte, a pair one, a back-reference (code & 3) + 3).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resource/escape_scan.h"

namespace vela {

// Bit i of each mask is about byte i of a block.
struct ByteMasks {
    uint64_t escapes;   // the byte is 0xFF
    uint64_t lowBits;   // its bit 0
    uint64_t highBits;  // its bit 1
};

// Inlined into the caller, so that the bit counts use the caller's instructions.
template <class MasksOf>
[[gnu::always_inline]] inline uint64_t unpackedSizeFromMasks(const uint8_t* in, const uint8_t* end,
                                                             bool& loneEscape, MasksOf masksOf) {
    constexpr uint64_t kEvenBits = 0x5555555555555555;
    auto stored = static_cast<uint64_t>(end - in);
    uint64_t escapeCount = 0, codeCount = 0, codeLengths = 0;
    uint64_t escapedFirst = 0;  // 1 when the next block's first byte is escaped by this one's last
    // The run arithmetic finds the escaped bytes (those after a token's starting escape); the
    // escaped ones that are not escapes are the code bytes. The bits outside `valid` are not
    // counted.
    auto count = [&](const ByteMasks& masks, uint64_t valid) {
        uint64_t starts = masks.escapes & ~escapedFirst;  // escape bytes that may start a token
        uint64_t follows = starts << 1 | escapedFirst;
        uint64_t oddRunStarts = starts & ~kEvenBits & ~follows;
        uint64_t evenRunEnds = 0;  // adding a run's start bit to it carries to just past its end
        escapedFirst = __builtin_add_overflow(oddRunStarts, starts, &evenRunEnds) ? 1 : 0;
        uint64_t codes = (kEvenBits ^ evenRunEnds << 1) & follows & ~masks.escapes;
        escapeCount += static_cast<uint64_t>(__builtin_popcountll(masks.escapes));
        codeCount += static_cast<uint64_t>(__builtin_popcountll(codes & valid));
        codeLengths += static_cast<uint64_t>(__builtin_popcountll(codes & valid & masks.lowBits) +
                                             2 * __builtin_popcountll(codes & valid & masks.highBits));
        return codes & ~valid;
    };
    for (; static_cast<size_t>(end - in) >= kUnpackBlock; in += kUnpackBlock) count(masksOf(in), ~uint64_t{0});
    // The rest in a block padded with zeros, which are literals. A code byte in the padding
    // belongs to a lone escape at the end, which gives nothing: it is counted out again.
    std::array<uint8_t, kUnpackBlock> last{};
    auto rest = static_cast<size_t>(end - in);
    std::memcpy(last.data(), in, rest);
    if (count(masksOf(last.data()), ~(~uint64_t{0} << rest)) != 0) {
        loneEscape = true;
        --stored;
        --escapeCount;
    }
    return stored - (escapeCount + codeCount) / 2 + 2 * codeCount + codeLengths;
}

}  // namespace vela
