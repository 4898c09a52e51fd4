// The encoded form of game data, which hides a file's bytes from casual reading and shows
// damage. For contents of n bytes (n < 16 MiB), k = the low byte of n:
//  1. a header: n as a 32-bit little-endian word, every byte XOR k (so the first byte is 0
//     and the fourth is k);
//  2. for each byte value b from 0 to 255, the positions where b occurs, as gaps from the
//     previous one (the first from -1): a gap of 1-254 is that byte; a larger gap is first
//     brought down by bytes 255 (each +254 without an occurrence); the list ends with a 0;
//  3. one more byte 0.
// Every byte after the header is XOR k as well. Each position lies in exactly one list, so
// the contents can be rebuilt. The engine and vela-tool both use this.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vela {

inline constexpr int32_t kMaxEncodedContents = (1 << 24) - 1;  // the header's fourth byte must stay k

// The encoded form, made in time linear in the size; none when the contents are larger
// than kMaxEncodedContents.
std::optional<std::vector<uint8_t>> encodeGameData(std::span<const uint8_t> contents);

enum class DecodeStatus {
    Ok,
    EmptyContents,     // the header names size 0: nothing to open
    TooShort,          // not even a header
    PositionOutside,   // a list names a position at or beyond the size
    Unterminated,      // the data ends inside the lists
    PositionsMissing,  // the lists name fewer positions than the size says (or have no room to)
};

struct DecodedGameData {
    DecodeStatus status = DecodeStatus::Ok;
    std::vector<uint8_t> contents;  // empty unless Ok
};

// Every status but Ok and EmptyContents means damaged data. A file too short to name every
// position is refused before anything is allocated. Bytes after the 256th list are not read.
DecodedGameData decodeGameData(std::span<const uint8_t> encoded);

}  // namespace vela
