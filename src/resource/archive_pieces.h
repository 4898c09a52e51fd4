// Unpacking a large archive member in pieces on the worker threads. The stored bytes are cut
// into pieces at token ends; first every piece's output size is counted (so that each knows
// where its output goes), then every piece is unpacked at once. A piece cannot wait for the
// 64 bytes before it, which another thread may still be making, so it starts from a guessed
// window; afterwards each piece in turn is settled: its back-references are made again from
// the final bytes before it until the output agrees with the guessed one for a whole window,
// from where on it cannot differ. The bytes are those of unpacking in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "resource/archive_decompression.h"

namespace vela {

inline constexpr size_t kArchivePieceBytes = 64 * 1024;  // stored bytes a piece has, about
// Below this a member is unpacked in one pass: waking the threads costs more than they save.
inline constexpr size_t kMinStoredBytesForPieces = 4 * kArchivePieceBytes;
// So that the first piece always gives a whole window of output before the second begins.
inline constexpr size_t kMinArchivePieceBytes = 2 * kArchiveMaxDistance;

// As decompressArchiveData, in pieces of about `pieceBytes` stored bytes (at least
// kMinArchivePieceBytes), each unpacked with `kernel`.
Decompression decompressInPieces(std::span<const uint8_t> stored, uint32_t unpackedSize, size_t pieceBytes,
                                 UnpackKernel kernel);

}  // namespace vela
