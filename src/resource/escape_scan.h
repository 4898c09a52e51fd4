// The block loop of archive unpacking (see archive_decompression.h) with x86 vector
// instructions: the escapes of 64 stored bytes found by two compares, literal runs copied
// 16 or 64 bytes at a time, and each back-reference made by one byte shuffle of the 8 bytes at its
// distance, which repeats them when the distance is shorter than the length. It gives the
// bytes of the portable block loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vela {

// The stored bytes on their way through a block loop.
struct UnpackPosition {
    const uint8_t* in;     // the next stored byte
    const uint8_t* inEnd;  // the end of the stored bytes
    uint8_t* out;          // where the next output byte goes, at least 64 bytes after the start
    uint8_t* outEnd;       // the end of the output block
};

// A block loop takes the stored bytes 64 at a time while the stored bytes and the output have
// room for a whole block and its overreach, so that no load or store passes their ends.
inline constexpr size_t kUnpackBlock = 64;
// A literal run of more than 16 bytes starts at most 48 bytes into the block and reads 64.
inline constexpr size_t kUnpackBlockInputMargin = kUnpackBlock + 48;
inline constexpr size_t kUnpackBlockOutputMargin = 4 * kUnpackBlock;  // a block gives at most 3 x 65 bytes, plus overreach

// True when this processor has the instructions unpackBlocksWithVectors needs.
bool vectorUnpackingAvailable();

// Unpacks whole blocks while the margins allow, as the portable block loop does; the careful
// loop does the rest. Only when vectorUnpackingAvailable().
void unpackBlocksWithVectors(UnpackPosition& position);

// The output that the stored bytes [in, end) give (see unpackedSizeOf in archive_unpacker.h).
// Only when vectorUnpackingAvailable().
uint64_t unpackedSizeWithVectors(const uint8_t* in, const uint8_t* end, bool& loneEscape);

}  // namespace vela
