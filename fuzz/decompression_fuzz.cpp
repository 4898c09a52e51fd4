// libFuzzer target: any bytes as the stored data of an archive member with any unpacked size
// (the first four bytes), which unpacked in the smallest pieces must give the same result, and
// any bytes packed and unpacked again, which must give them back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "resource/archive_compression.h"
#include "resource/archive_decompression.h"
#include "resource/archive_pieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t unpackedSize = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                            static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    std::span<const uint8_t> stored(data + 4, size - 4);

    vela::Decompression whole = vela::decompressArchiveData(stored, unpackedSize);
    if (whole.bytes.size() > vela::archiveOutputCapacity(stored.size(), unpackedSize)) std::abort();
    vela::Decompression pieces =
        vela::decompressInPieces(stored, unpackedSize, vela::kMinArchivePieceBytes, vela::UnpackKernel::Portable);
    if (pieces.fault != whole.fault || pieces.bytes != whole.bytes) std::abort();
    // Stopping earlier gives the start of the same bytes (the block loop hands over to the
    // careful one at other places).
    if (whole.fault == vela::DecompressionFault::None && !whole.bytes.empty()) {
        auto shorter = static_cast<uint32_t>(whole.bytes.size() / 2);
        vela::Decompression part = vela::decompressArchiveData(stored, shorter);
        if (part.fault != vela::DecompressionFault::None ||
            !std::equal(part.bytes.begin(), part.bytes.end(), whole.bytes.begin()) || part.bytes.size() != shorter) {
            std::abort();
        }
    }

    std::span<const uint8_t> original(data, size);
    std::vector<uint8_t> packed = vela::compressArchiveData(original);
    vela::Decompression unpacked = vela::decompressArchiveData(packed, static_cast<uint32_t>(size));
    if (unpacked.fault != vela::DecompressionFault::None ||
        !std::equal(unpacked.bytes.begin(), unpacked.bytes.end(), original.begin(), original.end())) {
        std::abort();
    }
    return 0;
}
