#include "resource/archive_decompression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "resource/escape_scan.h"

namespace vela {

namespace {

// The block loop takes the stored bytes a block at a time (see escape_scan.h), finding every
// escape of a block in one mask; the careful loop does the rest, stopping exactly at either
// end. This block loop is the portable one, with masks made of 64-bit words.
constexpr size_t kWord = 8;
constexpr size_t kBlock = kUnpackBlock;
constexpr size_t kWideLiterals = 2 * kWord;
constexpr uint64_t kEveryByte = 0x0101010101010101;  // times a byte: that byte eight times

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

// Bit j set when at[j] is 0xFF, for the 8 bytes at `at` (on a little-endian host). A byte's
// low seven bits plus one carry into its high bit only when they are all ones, and never
// into the next byte.
uint64_t escapeByte(const uint8_t* at) {
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F, kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    constexpr uint64_t kGather = 0x0102040810204080;  // moves bit 8j to bit 56 + j
    uint64_t word = loadWord(at);
    uint64_t escapeHighs = ((word & kLows) + kOnes) & word & kHighs;
    return ((escapeHighs >> 7) * kGather) >> 56;
}

// Bit i set when at[i] is 0xFF, for the 64 bytes of a block.
uint64_t escapeMask(const uint8_t* at) {
    static_assert(kBlock == 8 * kWord);
    return escapeByte(at) | escapeByte(at + 8) << 8 | escapeByte(at + 16) << 16 | escapeByte(at + 24) << 24 |
           escapeByte(at + 32) << 32 | escapeByte(at + 40) << 40 | escapeByte(at + 48) << 48 |
           escapeByte(at + 56) << 56;
}

struct Unpacker {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint8_t* start;
    uint8_t* out;
    uint8_t* outEnd;

    // `count` literal bytes (at most a block) from `from`; the first 16 in two words, which
    // may write past them.
    void copyLiterals(const uint8_t* from, size_t count) {
        storeWord(out, loadWord(from));
        storeWord(out + kWord, loadWord(from + kWord));
        if (count > kWideLiterals) std::memcpy(out + kWideLiterals, from + kWideLiterals, count - kWideLiterals);
        out += count;
    }

    // A back-reference of up to six bytes from `distance` back, copied as six single bytes
    // whatever its length: no branch, the repeating result for any distance, and byte loads
    // that take their bytes straight from recent stores. The bytes past its length are
    // overwritten by the output that follows. A distance of one is a run of one byte.
    void copyReference(size_t distance, size_t length) {
        const uint8_t* from = out - distance;
        if (distance == 1) {
            storeWord(out, from[0] * kEveryByte);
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

    // While far from both ends and at least the farthest distance from the start (so that no
    // back-reference can reach before it), a block of stored bytes per round: each escape in
    // its mask ends a literal run.
    void runBlocks() {
        while (static_cast<size_t>(inEnd - in) >= kUnpackBlockInputMargin &&
               static_cast<size_t>(outEnd - out) >= kUnpackBlockOutputMargin &&
               static_cast<size_t>(out - start) >= kArchiveMaxDistance) {
            uint64_t escapes = escapeMask(in);
            size_t next = 0;  // the first stored byte of the block not yet used
            while (escapes != 0) {
                auto at = static_cast<size_t>(std::countr_zero(escapes));
                escapes &= escapes - 1;
                copyLiterals(in + next, at - next);
                uint8_t code = in[at + 1];  // may be the first byte of the next block
                next = at + 2;
                if (code == kArchiveEscape) {
                    escapes &= escapes - 1;  // the code byte, when it is inside the block
                    *out++ = kArchiveEscape;
                } else {
                    copyReference(kReferenceShapes[code].distance, kReferenceShapes[code].length);
                }
            }
            if (next < kBlock) {
                copyLiterals(in + next, kBlock - next);
                next = kBlock;
            }
            in += next;
        }
    }

    // Until the output reaches `until`, the stored bytes end or the output is full.
    DecompressionFault runCarefully(const uint8_t* until) {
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
            size_t length = std::min(static_cast<size_t>(code & 3) + kArchiveMinReference,
                                     static_cast<size_t>(outEnd - out));
            const uint8_t* from = out - distance;
            for (size_t i = 0; i < length; ++i) out[i] = from[i];  // repeats the last `distance` bytes
            out += length;
        }
        return DecompressionFault::None;
    }
};

}  // namespace

uint64_t archiveOutputCapacity(uint64_t storedSize, uint64_t unpackedSize) {
    return std::min(unpackedSize, storedSize * kArchiveMaxExpansion);
}

bool unpackKernelAvailable(UnpackKernel kernel) {
    switch (kernel) {
        case UnpackKernel::Portable: return std::endian::native == std::endian::little;
        case UnpackKernel::Vector: return vectorUnpackingAvailable();
        case UnpackKernel::Careful: return true;
    }
    return false;
}

Decompression decompressArchiveData(std::span<const uint8_t> stored, uint32_t unpackedSize) {
    static const UnpackKernel fastest =
        unpackKernelAvailable(UnpackKernel::Vector) ? UnpackKernel::Vector
        : unpackKernelAvailable(UnpackKernel::Portable) ? UnpackKernel::Portable
                                                       : UnpackKernel::Careful;
    return decompressArchiveData(stored, unpackedSize, fastest);
}

Decompression decompressArchiveData(std::span<const uint8_t> stored, uint32_t unpackedSize, UnpackKernel kernel) {
    Decompression result;
    result.bytes.resize(static_cast<size_t>(archiveOutputCapacity(stored.size(), unpackedSize)));
    uint8_t* start = result.bytes.data();
    uint8_t* outEnd = start + result.bytes.size();
    Unpacker unpacker{stored.data(), stored.data() + stored.size(), start, start, outEnd};
    // The first bytes carefully, as a back-reference there may reach before the start; then
    // blocks while far from the ends; then the rest carefully.
    DecompressionFault fault =
        unpacker.runCarefully(start + std::min(static_cast<size_t>(kArchiveMaxDistance), result.bytes.size()));
    if (fault == DecompressionFault::None && unpackKernelAvailable(kernel)) {
        if (kernel == UnpackKernel::Portable) {
            unpacker.runBlocks();
        } else if (kernel == UnpackKernel::Vector && unpacker.out - start >= kArchiveMaxDistance) {
            UnpackPosition position{unpacker.in, unpacker.inEnd, unpacker.out, outEnd};
            unpackBlocksWithVectors(position);
            unpacker.in = position.in;
            unpacker.out = position.out;
        }
    }
    if (fault == DecompressionFault::None) fault = unpacker.runCarefully(outEnd);
    if (fault != DecompressionFault::None) return {{}, fault};
    result.bytes.resize(static_cast<size_t>(unpacker.out - start));
    return result;
}

}  // namespace vela
