#include "resource/archive_pieces.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "resource/archive_unpacker.h"
#include "worker_pool.h"

namespace vela {

namespace {

struct Piece {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint64_t outStart = 0;  // where its output begins in the member's
    uint64_t outSize = 0;   // the output its stored bytes give, before the member's end cuts it
};

// Pieces of at least `pieceBytes`, each cut after a byte other than an escape: such a byte
// is a literal or a code byte, so it always ends a token.
std::vector<Piece> cutIntoPieces(std::span<const uint8_t> stored, size_t pieceBytes) {
    std::vector<Piece> pieces;
    const uint8_t* end = stored.data() + stored.size();
    for (const uint8_t* at = stored.data(); at < end;) {
        const uint8_t* cut = at + std::min(pieceBytes, static_cast<size_t>(end - at));
        while (cut < end && cut[-1] == kArchiveEscape) ++cut;
        pieces.push_back({at, cut});
        at = cut;
    }
    return pieces;
}

// A piece other than the first, from a window of zeros in place of the bytes before it: the
// first window of its output in a scratch block, then the rest in place.
void unpackGuessing(const Piece& piece, uint8_t* out, uint8_t* outEnd, UnpackKernel kernel) {
    constexpr size_t kWindow = kArchiveMaxDistance;
    std::array<uint8_t, 2 * kWindow + kArchiveMaxReference> scratch{};
    auto size = static_cast<size_t>(outEnd - out);
    Unpacker guess{piece.in, piece.inEnd, scratch.data(), scratch.data() + kWindow,
                   scratch.data() + kWindow + std::min(size, kWindow + kArchiveMaxReference)};
    guess.runCarefully(scratch.data() + kWindow + std::min(size, kWindow));  // cannot reach before the scratch
    auto made = static_cast<size_t>(guess.out - (scratch.data() + kWindow));
    std::memcpy(out, scratch.data() + kWindow, made);
    Unpacker rest{guess.in, piece.inEnd, out, out + made, outEnd};
    rest.run(kernel);  // a lone escape at the member's end is judged by the caller
}

// Makes the piece's back-references again now that the bytes before it are final; literals
// need nothing, they are right already. Once the last window of output agrees with what was
// made from the guess, the rest does too: the same stored bytes unpack from the same window.
void settle(const Piece& piece, uint8_t* out, uint8_t* outEnd) {
    const uint8_t* in = piece.in;
    const uint8_t* agreeingFrom = out;  // the bytes before the piece may differ from the guess
    while (in < piece.inEnd && out < outEnd && out - agreeingFrom < kArchiveMaxDistance) {
        if (*in != kArchiveEscape) {
            ++in;
            ++out;
            continue;
        }
        if (in + 1 == piece.inEnd) return;
        uint8_t code = in[1];
        in += 2;
        if (code == kArchiveEscape) {
            ++out;
            continue;
        }
        ptrdiff_t distance = (code >> 2) + 1;
        ptrdiff_t length = std::min<ptrdiff_t>((code & 3) + kArchiveMinReference, outEnd - out);
        for (ptrdiff_t i = 0; i < length; ++i) {
            uint8_t byte = out[i - distance];
            if (out[i] != byte) {
                out[i] = byte;
                agreeingFrom = out + i + 1;
            }
        }
        out += length;
    }
}

}  // namespace

Decompression decompressInPieces(std::span<const uint8_t> stored, uint32_t unpackedSize, size_t pieceBytes,
                                 UnpackKernel kernel) {
    std::vector<Piece> pieces = cutIntoPieces(stored, std::max(pieceBytes, kMinArchivePieceBytes));
    if (pieces.size() <= 1) return decompressArchiveData(stored, unpackedSize, kernel);
    auto count = static_cast<int32_t>(pieces.size());

    bool loneEscape = false;  // only the last piece can end in one
    runParts(count, [&](int32_t i) {
        Piece& piece = pieces[static_cast<size_t>(i)];
        bool lone = false;
        piece.outSize = unpackedSizeOf(piece.in, piece.inEnd, lone, kernel);
        if (i == count - 1) loneEscape = lone;
    });
    uint64_t total = 0;
    for (Piece& piece : pieces) {
        piece.outStart = total;
        total += piece.outSize;
    }
    uint64_t capacity = archiveOutputCapacity(stored.size(), unpackedSize);

    Decompression result;
    result.bytes.resize(static_cast<size_t>(std::min(total, capacity)));
    uint8_t* begin = result.bytes.data();
    uint64_t size = result.bytes.size();
    auto outputOf = [&](const Piece& piece) {
        return std::pair{begin + piece.outStart, begin + std::min(piece.outStart + piece.outSize, size)};
    };
    DecompressionFault fault = DecompressionFault::None;  // only the first piece can reach before the start
    runParts(count, [&](int32_t i) {
        const Piece& piece = pieces[static_cast<size_t>(i)];
        if (piece.outStart >= size) return;
        auto [out, outEnd] = outputOf(piece);
        if (i == 0) {
            fault = Unpacker{piece.in, piece.inEnd, out, out, outEnd}.run(kernel);
        } else {
            unpackGuessing(piece, out, outEnd, kernel);
        }
    });
    if (fault == DecompressionFault::EscapeAtEnd) fault = DecompressionFault::None;  // judged below
    if (fault == DecompressionFault::None && loneEscape && total < capacity) fault = DecompressionFault::EscapeAtEnd;
    if (fault != DecompressionFault::None) return {{}, fault};
    for (size_t i = 1; i < pieces.size() && pieces[i].outStart < size; ++i) {
        auto [out, outEnd] = outputOf(pieces[i]);
        settle(pieces[i], out, outEnd);
    }
    return result;
}

}  // namespace vela
