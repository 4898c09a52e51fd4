// Writing the bit stream of the compressed pictures: most significant bit of each byte
// first, with the gamma and signed numbers the picture decoders read back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vela::tools {

class PictureBitWriter {
public:
    // The low `count` bits of `value` (count 0 to 32), the highest of them first.
    void writeBits(uint32_t value, int count) {
        if (count > 0) append(value & ((uint64_t{1} << count) - 1), count);
    }

    // The gamma number g: n ones, a zero, then g + 2 − 2^(n+1) in n + 1 bits, where
    // 2^(n+1) ≤ g + 2 < 2^(n+2).
    void writeGamma(uint32_t g) {
        uint64_t shifted = uint64_t{g} + 2;
        int payloadBits = static_cast<int>(std::bit_width(shifted)) - 1;  // n + 1
        if (2 * payloadBits > kMostBitsAtOnce) {
            writeLongGamma(shifted, payloadBits);
            return;
        }
        append(leadingOnes(payloadBits) << (payloadBits + 1) | payloadOf(shifted, payloadBits), 2 * payloadBits);
    }

    // The signed number v as the gamma number 2v (v ≥ 0) or −2v − 1 (v < 0).
    void writeSigned(int32_t v) {
        int64_t wide = v;
        writeGamma(static_cast<uint32_t>(wide >= 0 ? 2 * wide : -2 * wide - 1));
    }

    // The bytes so far; a partly written last byte is padded with 0 bits.
    const std::vector<uint8_t>& bytes() const {
        // The bits still waiting go out as padded bytes, taken back by the next write.
        if (paddedBytes_ == 0) {
            for (int bit = 0; bit < waitingBits_; bit += 8) {
                bytes_.push_back(static_cast<uint8_t>(waiting_ >> (56 - bit)));
                ++paddedBytes_;
            }
        }
        return bytes_;
    }

private:
    static constexpr int kMostBitsAtOnce = 32;
    static constexpr int kBytesAtOnce = 4;

    // The low `count` bits of `code` (1 to kMostBitsAtOnce, nothing above them set) join
    // the bits waiting in a 64-bit word, which goes out 4 whole bytes at a time.
    void append(uint64_t code, int count) {
        if (paddedBytes_ > 0) takeBackPadding();
        waiting_ |= code << (64 - waitingBits_ - count);
        waitingBits_ += count;
        if (waitingBits_ >= 8 * kBytesAtOnce) putOutWholeBytes();
    }

    // The parts of a gamma code for g + 2 = `shifted`: n ones, then the payload.
    static uint64_t leadingOnes(int payloadBits) { return (uint64_t{1} << (payloadBits - 1)) - 1; }
    static uint64_t payloadOf(uint64_t shifted, int payloadBits) { return shifted - (uint64_t{1} << payloadBits); }

    // The rare steps are kept out of line, so that the common writes stay small enough to
    // be inlined where they are made.
    [[gnu::noinline]] void writeLongGamma(uint64_t shifted, int payloadBits) {
        append(leadingOnes(payloadBits), payloadBits - 1);
        append(0, 1);
        append(payloadOf(shifted, payloadBits), payloadBits);
    }

    [[gnu::noinline]] void putOutWholeBytes() {
        for (int byte = 0; byte < kBytesAtOnce; ++byte) {
            bytes_.push_back(static_cast<uint8_t>(waiting_ >> (56 - 8 * byte)));
        }
        waiting_ <<= 8 * kBytesAtOnce;
        waitingBits_ -= 8 * kBytesAtOnce;
    }

    [[gnu::noinline]] void takeBackPadding() {
        bytes_.resize(bytes_.size() - static_cast<size_t>(paddedBytes_));
        paddedBytes_ = 0;
    }

    // The whole bytes written (and, after bytes(), the padded waiting ones).
    mutable std::vector<uint8_t> bytes_;
    mutable int paddedBytes_ = 0;  // bytes at the end of bytes_ that only bytes() put there
    uint64_t waiting_ = 0;         // bits not yet in whole bytes, at the top
    int waitingBits_ = 0;          // below 8 × kBytesAtOnce between writes
};

}  // namespace vela::tools
