// The loops that unpack a stretch of an archive member's stored bytes (the format is in
// archive_decompression.h) into a stretch of its output, and the count of what a stretch of
// stored bytes gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resource/archive_decompression.h"

namespace vela {

struct Unpacker {
    const uint8_t* in;     // the next stored byte
    const uint8_t* inEnd;  // the end of the stored bytes of the stretch
    uint8_t* start;        // the first output byte back-references may read
    uint8_t* out;          // where the next output byte goes
    uint8_t* outEnd;       // the end of the output of the stretch

    // Until the output reaches `until`, the stored bytes end or the output is full, exactly to
    // either end; a fault stops it.
    DecompressionFault runCarefully(const uint8_t* until);

    // While far from both ends and at least the farthest distance from `start`, with the given
    // kernel's block loop (nothing for the careful kernel or one this processor lacks); the
    // careful loop does the rest.
    void runBlocks(UnpackKernel kernel);

    // The whole stretch: the first bytes carefully, as a back-reference there may reach before
    // `start`; then blocks while far from the ends; then the rest carefully.
    DecompressionFault run(UnpackKernel kernel);
};

// The output that the stored bytes [in, end) give, `end` being the end of a token or of the
// stored bytes; a lone escape at the end gives nothing and sets `loneEscape`. Counted from the
// masks of the kernel's block loop, or token by token for the careful kernel or one this
// processor lacks.
uint64_t unpackedSizeOf(const uint8_t* in, const uint8_t* end, bool& loneEscape, UnpackKernel kernel);

}  // namespace vela
