/*
 * Unpacks a member's stored bytes, choosing the kernel and whether to work in one pass or in
 * pieces. Both ways size their output with archiveOutputCapacity; the one-pass form hands the
 * block to an Unpacker and trims it to what was produced.
 */
#include "resource/archive_decompression.h"

#include <algorithm>
#include <bit>

#include "resource/archive_pieces.h"
#include "resource/archive_unpacker.h"
#include "resource/escape_scan.h"

namespace vela {

namespace {

UnpackKernel fastestKernel() {
    static const UnpackKernel fastest = unpackKernelAvailable(UnpackKernel::Vector)     ? UnpackKernel::Vector
                                        : unpackKernelAvailable(UnpackKernel::Portable) ? UnpackKernel::Portable
                                                                                        : UnpackKernel::Careful;
    return fastest;
}

}  // namespace

uint64_t archiveOutputCapacity(uint64_t storedSize, uint64_t unpackedSize) {
    // Bounds the allocation by the stored bytes: 10 stored bytes give at most 30, even if the
    // entry claims four billion.
    return std::min(unpackedSize, storedSize * kArchiveMaxExpansion);
}

bool unpackKernelAvailable(UnpackKernel kernel) {
    switch (kernel) {
        // The portable masks take byte j of a word from bit 8j, which holds only on little-endian
        // hosts.
        case UnpackKernel::Portable: return std::endian::native == std::endian::little;
        case UnpackKernel::Vector: return vectorUnpackingAvailable();
        case UnpackKernel::Careful: return true;
    }
    return false;
}

Decompression decompressArchiveData(std::span<const uint8_t> stored, uint32_t unpackedSize) {
    // From 262144 stored bytes on. When the cut yields a single piece, decompressInPieces calls
    // the overload below, which never goes back to pieces.
    if (stored.size() >= kMinStoredBytesForPieces) {
        return decompressInPieces(stored, unpackedSize, kArchivePieceBytes, fastestKernel());
    }
    return decompressArchiveData(stored, unpackedSize, fastestKernel());
}

Decompression decompressArchiveData(std::span<const uint8_t> stored, uint32_t unpackedSize, UnpackKernel kernel) {
    Decompression result;
    result.bytes.resize(static_cast<size_t>(archiveOutputCapacity(stored.size(), unpackedSize)));
    uint8_t* start = result.bytes.data();
    uint8_t* outEnd = start + result.bytes.size();
    Unpacker unpacker{stored.data(), stored.data() + stored.size(), start, start, outEnd};
    DecompressionFault fault = unpacker.run(kernel);
    if (fault != DecompressionFault::None) return {{}, fault};
    result.bytes.resize(static_cast<size_t>(unpacker.out - start));
    return result;
}

}  // namespace vela
