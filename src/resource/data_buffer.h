// The memory buffer of an open file: the whole contents, a size and a read/write position.
// Files are read and written whole, so every file command works on one of these.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace vela {

inline constexpr int32_t kBufferGrowthStep = 4096;     // a grown buffer's capacity is a multiple of this
inline constexpr int32_t kMaxBufferBytes = 256 << 20;  // the most a file buffer may hold

struct DataBuffer {
    int32_t capacity = 0;             // bytes allocated
    std::unique_ptr<uint8_t[]> data;  // none when capacity is 0
    int32_t size = 0;                 // bytes in use: the file's length
    int32_t pos = 0;                  // the read/write position, never beyond size
    int32_t limit = kMaxBufferBytes;  // the most bytes it may hold (the encoded form holds fewer)
};

// A buffer holding a copy of `bytes` (capacity = size), position 0; none when they are more
// than `limit` or cannot be allocated.
std::optional<DataBuffer> bufferOf(std::span<const uint8_t> bytes, int32_t limit = kMaxBufferBytes);

// n <= 0 frees everything. A buffer without data gets exactly n bytes; otherwise the capacity
// becomes the smallest multiple of kBufferGrowthStep that is at least n, and the kept bytes
// move to a new block when it changes. size := n. False (nothing changed) when n is beyond
// the limit or the memory cannot be had.
bool resizeBuffer(DataBuffer& buffer, int64_t n);

// The bytes from the position on.
inline std::span<const uint8_t> remainingBytes(const DataBuffer& buffer) {
    if (!buffer.data) return {};
    return {buffer.data.get() + buffer.pos, static_cast<size_t>(buffer.size - buffer.pos)};
}

// Copies min(destination size, bytes remaining) bytes and advances the position by that
// count, which it returns.
int32_t readBytes(DataBuffer& buffer, std::span<uint8_t> destination);

// Writes at the position, growing the buffer as needed, and advances the position. False
// (nothing written) when the buffer cannot grow so far.
bool writeBytes(DataBuffer& buffer, std::span<const uint8_t> bytes);

// 32-bit little-endian words and floats at the position; reading gives none (and consumes
// nothing) when fewer than 4 bytes remain.
std::optional<uint32_t> readWord(DataBuffer& buffer);
std::optional<float> readFloat(DataBuffer& buffer);
bool writeWord(DataBuffer& buffer, uint32_t word);
bool writeFloat(DataBuffer& buffer, float number);

}  // namespace vela
