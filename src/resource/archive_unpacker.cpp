#include "resource/archive_unpacker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "resource/escape_scan.h"
#include "resource/unpacked_size.h"

namespace vela {

namespace {

// The block loop takes the stored bytes a block at a time (see escape_scan.h), finding every
// escape of a block in one mask; the careful loop does the rest, stopping exactly at either
// end. This block loop is the portable one, with masks made of 64-bit words.
constexpr size_t kWord = 8;
constexpr size_t kBlock = kUnpackBlock;
constexpr size_t kWideLiterals = 2 * kWord;

// The distance and length of a back-reference by its code byte, looked up in the block loop
// rather than worked out.
struct ReferenceShape {
    uint8_t distance;
    uint8_t length;
};

constexpr std::array<ReferenceShape, 256> kReferenceShapes = [] {
    std::array<ReferenceShape, 256> shapes{};
    for (size_t code = 0; code < shapes.size(); ++code) {
        shapes[code] = {static_cast<uint8_t>((code >> 2) + 1), static_cast<uint8_t>((code & 3) + kArchiveMinReference)};
    }
    return shapes;
}();

uint64_t loadWord(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, kWord);
    return word;
}

void storeWord(uint8_t* at, uint64_t word) { std::memcpy(at, &word, kWord); }

constexpr uint64_t kOnes = 0x0101010101010101;

// Bit j of the result is bit 8j of `spread`, whose other bits are clear.
uint64_t gatherBytes(uint64_t spread) {
    constexpr uint64_t kGather = 0x0102040810204080;  // moves bit 8j to bit 56 + j
    return (spread * kGather) >> 56;
}

// Bit 8j set when byte j of the word is 0xFF (on a little-endian host). A byte's low seven
// bits plus one carry into its high bit only when they are all ones, and never into the
// next byte.
uint64_t escapeBits(uint64_t word) {
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F, kHighs = 0x8080808080808080;
    return (((word & kLows) + kOnes) & word & kHighs) >> 7;
}

// Bit i of the result from byte i of the block's 64, by `bitsOf` (a word's bits at 8j).
template <class BitsOf>
uint64_t blockMask(const uint8_t* at, BitsOf bitsOf) {
    static_assert(kBlock == 8 * kWord);
    uint64_t mask = 0;
    for (size_t word = 0; word < kBlock / kWord; ++word) {
        mask |= gatherBytes(bitsOf(loadWord(at + word * kWord))) << (8 * word);
    }
    return mask;
}

// Bit i set when at[i] is 0xFF, for the 64 bytes of a block.
uint64_t escapeMask(const uint8_t* at) { return blockMask(at, escapeBits); }

// `count` literal bytes (at most a block) from `from` to `out`; the first 16 in two words,
// which may write past them.
void copyLiterals(uint8_t*& out, const uint8_t* from, size_t count) {
    storeWord(out, loadWord(from));
    storeWord(out + kWord, loadWord(from + kWord));
    if (count > kWideLiterals) std::memcpy(out + kWideLiterals, from + kWideLiterals, count - kWideLiterals);
    out += count;
}

// A back-reference of up to six bytes from `distance` back, copied as six single bytes
// whatever its length: no branch, the repeating result for any distance, and byte loads
// that take their bytes straight from recent stores. The bytes past its length are
// overwritten by the output that follows. A distance of one is a run of one byte.
void copyReference(uint8_t*& out, size_t distance, size_t length) {
    const uint8_t* from = out - distance;
    if (distance == 1) {
        storeWord(out, from[0] * kOnes);
    } else {
        out[0] = from[0];
        out[1] = from[1];
        out[2] = from[2];
        out[3] = from[3];
        out[4] = from[4];
        out[5] = from[5];
    }
    out += length;
}

// The portable block loop: a block of stored bytes per round, each escape in its mask ending
// a literal run.
void runPortableBlocks(Unpacker& unpacker) {
    const uint8_t* in = unpacker.in;
    uint8_t* out = unpacker.out;
    while (static_cast<size_t>(unpacker.inEnd - in) >= kUnpackBlockInputMargin &&
           static_cast<size_t>(unpacker.outEnd - out) >= kUnpackBlockOutputMargin) {
        uint64_t escapes = escapeMask(in);
        size_t next = 0;  // the first stored byte of the block not yet used
        while (escapes != 0) {
            auto at = static_cast<size_t>(std::countr_zero(escapes));
            escapes &= escapes - 1;
            copyLiterals(out, in + next, at - next);
            uint8_t code = in[at + 1];  // may be the first byte of the next block
            next = at + 2;
            if (code == kArchiveEscape) {
                escapes &= escapes - 1;  // the code byte, when it is inside the block
                *out++ = kArchiveEscape;
            } else {
                copyReference(out, kReferenceShapes[code].distance, kReferenceShapes[code].length);
            }
        }
        if (next < kBlock) {
            copyLiterals(out, in + next, kBlock - next);
            next = kBlock;
        }
        in += next;
    }
    unpacker.in = in;
    unpacker.out = out;
}

}  // namespace

void Unpacker::runBlocks(UnpackKernel kernel) {
    if (out - start < kArchiveMaxDistance || !unpackKernelAvailable(kernel)) return;
    if (kernel == UnpackKernel::Portable) {
        runPortableBlocks(*this);
    } else if (kernel == UnpackKernel::Vector) {
        UnpackPosition position{in, inEnd, out, outEnd};
        unpackBlocksWithVectors(position);
        in = position.in;
        out = position.out;
    }
}

DecompressionFault Unpacker::runCarefully(const uint8_t* until) {
    while (out < until && in < inEnd) {
        size_t room = std::min(static_cast<size_t>(inEnd - in), static_cast<size_t>(until - out));
        const auto* escape = static_cast<const uint8_t*>(std::memchr(in, kArchiveEscape, room));
        size_t run = escape ? static_cast<size_t>(escape - in) : room;
        std::memcpy(out, in, run);
        out += run;
        in += run;
        if (!escape) continue;

        if (in + 1 == inEnd) return DecompressionFault::EscapeAtEnd;
        uint8_t code = in[1];
        in += 2;
        if (code == kArchiveEscape) {
            *out++ = kArchiveEscape;
            continue;
        }
        size_t distance = static_cast<size_t>(code >> 2) + 1;
        if (distance > static_cast<size_t>(out - start)) return DecompressionFault::ReferenceBeforeStart;
        size_t length =
            std::min(static_cast<size_t>(code & 3) + kArchiveMinReference, static_cast<size_t>(outEnd - out));
        const uint8_t* from = out - distance;
        for (size_t i = 0; i < length; ++i) out[i] = from[i];  // repeats the last `distance` bytes
        out += length;
    }
    return DecompressionFault::None;
}

DecompressionFault Unpacker::run(UnpackKernel kernel) {
    DecompressionFault fault = runCarefully(start + std::min<ptrdiff_t>(kArchiveMaxDistance, outEnd - start));
    if (fault != DecompressionFault::None) return fault;
    runBlocks(kernel);
    return runCarefully(outEnd);
}

uint64_t unpackedSizeOf(const uint8_t* in, const uint8_t* end, bool& loneEscape, UnpackKernel kernel) {
    if (kernel == UnpackKernel::Vector && unpackKernelAvailable(kernel)) {
        return unpackedSizeWithVectors(in, end, loneEscape);
    }
    if (kernel == UnpackKernel::Portable && unpackKernelAvailable(kernel)) {
        return unpackedSizeFromMasks(in, end, loneEscape, [](const uint8_t* block) {
            return ByteMasks{escapeMask(block), blockMask(block, [](uint64_t word) { return word & kOnes; }),
                             blockMask(block, [](uint64_t word) { return (word >> 1) & kOnes; })};
        });
    }
    uint64_t size = 0;  // token by token
    while (in < end) {
        if (*in != kArchiveEscape) {
            ++size;
            ++in;
        } else if (in + 1 == end) {
            loneEscape = true;
            break;
        } else {
            size += in[1] == kArchiveEscape ? 1 : kReferenceShapes[in[1]].length;
            in += 2;
        }
    }
    return size;
}

}  // namespace vela
