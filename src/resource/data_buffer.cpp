/*
 * Keeps a file's bytes in one heap block, with a size and a position that reads and writes share
 * and advance. Writes that end past the size go through resizeBuffer, which alone replaces or
 * frees the block. Words and floats are built on the same bounds checks, so a failed call leaves
 * the position where it was.
 */
#include "resource/data_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

namespace vela {

namespace {

constexpr size_t kWordBytes = 4;

// A failed allocation gives a null pointer instead of an exception, which the callers turn into
// false. The bytes start uninitialised.
std::unique_ptr<uint8_t[]> allocate(int32_t bytes) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
}

}  // namespace

std::optional<DataBuffer> bufferOf(std::span<const uint8_t> bytes, int32_t limit) {
    DataBuffer buffer;
    buffer.limit = limit;
    if (bytes.size() > static_cast<size_t>(limit)) return std::nullopt;
    // The new buffer has no data yet, so resizeBuffer takes its exact-size branch. Empty input
    // skips it and leaves the buffer without a block.
    if (!bytes.empty() && !resizeBuffer(buffer, static_cast<int64_t>(bytes.size()))) return std::nullopt;
    if (!bytes.empty()) std::memcpy(buffer.data.get(), bytes.data(), bytes.size());
    return buffer;
}

bool resizeBuffer(DataBuffer& buffer, int64_t n) {
    if (n <= 0) {
        buffer.data.reset();
        buffer.capacity = 0;
        buffer.size = 0;
        buffer.pos = 0;
        return true;
    }
    if (n > buffer.limit) return false;
    auto size = static_cast<int32_t>(n);
    if (!buffer.data) {
        buffer.data = allocate(size);
        if (!buffer.data) return false;
        buffer.capacity = size;
    } else {
        // Rounds up: n = 5000 gives 9095 / 4096 = 2 steps, so 8192 bytes. Later sizes from 4097 to
        // 8192 then keep the same block.
        int64_t steps = (n + kBufferGrowthStep - 1) / kBufferGrowthStep;
        auto capacity = static_cast<int32_t>(steps * kBufferGrowthStep);
        if (capacity != buffer.capacity) {
            std::unique_ptr<uint8_t[]> block = allocate(capacity);
            if (!block) return false;
            // The smaller capacity bounds the copy, as the block may shrink as well as grow. The
            // old block is replaced only after this, so a failed allocation loses nothing.
            std::memcpy(block.get(), buffer.data.get(), static_cast<size_t>(std::min(capacity, buffer.capacity)));
            buffer.data = std::move(block);
            buffer.capacity = capacity;
        }
    }
    buffer.size = size;
    // Shrinking may leave the position past the new end, where remainingBytes would compute a
    // negative length.
    buffer.pos = std::min(buffer.pos, size);
    return true;
}

int32_t readBytes(DataBuffer& buffer, std::span<uint8_t> destination) {
    std::span<const uint8_t> remaining = remainingBytes(buffer);
    size_t count = std::min(destination.size(), remaining.size());
    if (count > 0) std::memcpy(destination.data(), remaining.data(), count);
    buffer.pos += static_cast<int32_t>(count);
    return static_cast<int32_t>(count);
}

bool writeBytes(DataBuffer& buffer, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return true;
    int64_t end = int64_t{buffer.pos} + static_cast<int64_t>(bytes.size());
    // Overwriting inside the file keeps its size. With size 12 and position 10, five bytes end at
    // 15, so the size becomes 15.
    if (end > buffer.size && !resizeBuffer(buffer, end)) return false;
    std::memcpy(buffer.data.get() + buffer.pos, bytes.data(), bytes.size());
    buffer.pos = static_cast<int32_t>(end);
    return true;
}

std::optional<uint32_t> readWord(DataBuffer& buffer) {
    std::span<const uint8_t> remaining = remainingBytes(buffer);
    if (remaining.size() < kWordBytes) return std::nullopt;
    // Shifts make the result independent of the host's byte order: 78 56 34 12 reads as
    // 0x12345678.
    uint32_t word = uint32_t{remaining[0]} | uint32_t{remaining[1]} << 8 | uint32_t{remaining[2]} << 16 |
                    uint32_t{remaining[3]} << 24;
    buffer.pos += static_cast<int32_t>(kWordBytes);
    return word;
}

std::optional<float> readFloat(DataBuffer& buffer) {
    std::optional<uint32_t> bits = readWord(buffer);
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

bool writeWord(DataBuffer& buffer, uint32_t word) {
    std::array<uint8_t, kWordBytes> bytes = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                             static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    return writeBytes(buffer, bytes);
}

bool writeFloat(DataBuffer& buffer, float number) { return writeWord(buffer, std::bit_cast<uint32_t>(number)); }

}  // namespace vela
