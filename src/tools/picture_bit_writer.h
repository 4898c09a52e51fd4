// Writing the bit stream of the compressed pictures: most significant bit of each byte
// first, with the gamma and signed numbers the picture decoders read back.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace vela::tools {

class PictureBitWriter {
public:
    // The low `count` bits of `value` (count 0 to 32), the highest of them first.
    void writeBits(uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) writeBit((value >> bit) & 1u);
    }

    // The gamma number g: n ones, a zero, then g + 2 − 2^(n+1) in n + 1 bits, where
    // 2^(n+1) ≤ g + 2 < 2^(n+2).
    void writeGamma(uint32_t g) {
        uint64_t shifted = uint64_t{g} + 2;
        int payloadBits = static_cast<int>(std::bit_width(shifted)) - 1;  // n + 1
        for (int one = 0; one < payloadBits - 1; ++one) writeBit(1);
        writeBit(0);
        uint64_t payload = shifted - (uint64_t{1} << payloadBits);
        for (int bit = payloadBits - 1; bit >= 0; --bit) writeBit(static_cast<uint32_t>(payload >> bit) & 1u);
    }

    // The signed number v as the gamma number 2v (v ≥ 0) or −2v − 1 (v < 0).
    void writeSigned(int32_t v) {
        int64_t wide = v;
        writeGamma(static_cast<uint32_t>(wide >= 0 ? 2 * wide : -2 * wide - 1));
    }

    // The bytes so far; a partly written last byte is padded with 0 bits.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void writeBit(uint32_t bit) {
        if (bitsInLastByte_ == 0) bytes_.push_back(0);
        if (bit) bytes_.back() = static_cast<uint8_t>(bytes_.back() | (0x80u >> bitsInLastByte_));
        bitsInLastByte_ = (bitsInLastByte_ + 1) % 8;
    }

    std::vector<uint8_t> bytes_;
    int bitsInLastByte_ = 0;
};

}  // namespace vela::tools
