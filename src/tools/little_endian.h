// Reading and writing the little-endian integers of the byte code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vela::tools {

// The value of `byteCount` bytes (1, 2 or 4) at `offset`; the caller checks the bounds.
inline uint32_t readLittleEndian(std::span<const uint8_t> bytes, size_t offset, size_t byteCount) {
    uint32_t value = 0;
    for (size_t i = byteCount; i-- > 0;) value = (value << 8) | bytes[offset + i];
    return value;
}

inline void appendLittleEndian(std::vector<uint8_t>& out, uint32_t value, size_t byteCount) {
    for (size_t i = 0; i < byteCount; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void appendLittleEndian(std::string& out, uint32_t value, size_t byteCount) {
    for (size_t i = 0; i < byteCount; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace vela::tools
