// Unpacking the stored bytes of an archive member. The stored bytes are read in order:
//   a byte other than 0xFF        is copied to the output;
//   0xFF 0xFF                     produces one byte 0xFF;
//   0xFF d (d other than 0xFF)    is a back-reference: (d & 3) + 3 bytes (3 to 6) are copied
//                                 one at a time from (d >> 2) + 1 bytes (1 to 64) back in the
//                                 output, so a distance shorter than the length repeats.
// Unpacking stops at the member's unpacked size; the result is the bytes actually produced.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vela {

inline constexpr uint8_t kArchiveEscape = 0xFF;
inline constexpr int kArchiveMinReference = 3;
inline constexpr int kArchiveMaxReference = 6;
inline constexpr int kArchiveMaxDistance = 64;
// The most output two stored bytes can give (a back-reference of the greatest length).
inline constexpr uint64_t kArchiveMaxExpansion = kArchiveMaxReference / 2;

enum class DecompressionFault {
    None,
    ReferenceBeforeStart,  // a back-reference reaches before the start of the output
    EscapeAtEnd,           // the stored bytes end with a lone 0xFF
};

struct Decompression {
    std::vector<uint8_t> bytes;
    DecompressionFault fault = DecompressionFault::None;
};

// The most bytes `storedSize` stored bytes can produce when the entry says `unpackedSize`:
// the output block the unpacking needs, however absurd the entry's unpacked size.
uint64_t archiveOutputCapacity(uint64_t storedSize, uint64_t unpackedSize);

// Unpacks `stored` into at most `unpackedSize` bytes, with the fastest kernel this processor
// has. On a fault the bytes are empty.
Decompression decompressArchiveData(std::span<const uint8_t> stored, uint32_t unpackedSize);

// The loops that unpack the bytes far from both ends, all giving the same bytes: x86 vector
// instructions, 64-bit words (on little-endian hosts), or the careful loop of the ends alone.
enum class UnpackKernel { Vector, Portable, Careful };

bool unpackKernelAvailable(UnpackKernel kernel);

// As above with the given kernel, so that tests and benchmarks can compare them; with one this
// processor lacks, the careful loop unpacks everything.
Decompression decompressArchiveData(std::span<const uint8_t> stored, uint32_t unpackedSize, UnpackKernel kernel);

}  // namespace vela
