// Reading the bit stream of the compressed pictures: most significant bit of each byte
// first, plain numbers, gamma numbers and signed numbers. Past the end of the data every
// read yields 0 bits and marks the reader exhausted; it never reads outside the data.
//
// The bits wait in a 64-bit buffer filled 8 bytes at a time, and a gamma number's leading
// ones are counted with a table of each byte value's leading ones, so a read is a few
// shifts and one lookup, without a branch per bit or per byte boundary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/decoded_picture.h"

namespace vela {

// The most leading ones a gamma number may have: with 30 the largest value, 2^32 − 3,
// still fits 32 bits and exceeds every count a picture can hold.
constexpr uint32_t kMaxGammaOnes = 30;

// The 1 bits at the top of each byte value, before its first 0 (8 for 0xFF).
inline constexpr std::array<uint8_t, 256> kLeadingOnes = [] {
    std::array<uint8_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint8_t ones = 0;
        while (ones < 8 && ((byte << ones) & 0x80u)) ++ones;
        table[byte] = ones;
    }
    return table;
}();

class PictureBitReader {
public:
    explicit PictureBitReader(std::span<const uint8_t> data) : data_(data.data()), size_(data.size()) {}

    // The next `count` bits (0 to 32), the first of them most significant.
    uint32_t readBits(uint32_t count) {
        refill();
        auto value = static_cast<uint32_t>((buffer_ >> 1) >> (63 - count));
        consume(count);
        return value;
    }

    // n ones, a zero, then n + 1 bits v: 2^(n+1) − 2 + v. More than kMaxGammaOnes ones
    // mark the reader overlong and give 0.
    uint32_t readGamma() {
        refill();
        return gammaInBuffer();
    }

    // The gamma number g as g / 2 (even g) or −(g + 1) / 2 (odd g).
    int32_t readSigned() { return signedFromGamma(readGamma()); }

    // Three signed numbers dR, dG, dB as the 32-bit value added to a prediction (the
    // carries between the channels are part of the format). One refill serves all three
    // when they are short, as nearly all are.
    uint32_t readResidual() {
        refill();
        auto red = static_cast<uint32_t>(signedFromGamma(gammaInBuffer()));
        auto green = static_cast<uint32_t>(signedFromGamma(gammaInBuffer()));
        auto blue = static_cast<uint32_t>(signedFromGamma(gammaInBuffer()));
        return red * 65536u + green * 256u + blue;
    }

    // More bits were read than the data holds (the missing ones read as 0).
    bool exhausted() const { return next_ * 8 - unread_ > size_ * 8; }
    bool overlong() const { return overlong_; }
    // Either: nothing read from here on means anything.
    bool failed() const { return overlong_ || exhausted(); }

private:
    static constexpr size_t kWindowBytes = 8;
    static constexpr uint32_t kRefilledBits = 56;  // at least this many unread after refill

    // Tops the buffer up to 56 or more unread bits, a whole 8-byte load at a time while
    // the data lasts. The bits below the unread ones are those of the bytes that follow
    // (or 0), so loading those bytes again changes nothing.
    void refill() {
        if (next_ + kWindowBytes > size_) {
            refillNearTheEnd();
            return;
        }
        const uint8_t* at = data_ + next_;
        uint64_t window = uint64_t{at[0]} << 56 | uint64_t{at[1]} << 48 | uint64_t{at[2]} << 40 |
                          uint64_t{at[3]} << 32 | uint64_t{at[4]} << 24 | uint64_t{at[5]} << 16 |
                          uint64_t{at[6]} << 8 | uint64_t{at[7]};
        buffer_ |= window >> unread_;
        next_ += (63 - unread_) / 8;
        unread_ |= kRefilledBits;
    }
    // Byte by byte, 0 past the end of the data.
    void refillNearTheEnd();
    // A gamma number of 8 or more ones; leaves the buffer refilled.
    uint32_t readLongGamma();

    // A gamma number from the buffer, which holds at least 16 unread bits: a number of up to
    // 7 ones takes at most 16, so three follow one refill; a longer one is read on its own
    // and leaves the buffer refilled.
    uint32_t gammaInBuffer() {
        uint32_t ones = kLeadingOnes[buffer_ >> 56];
        if (ones == 8) return readLongGamma();
        auto payload = static_cast<uint32_t>((buffer_ << ones << 1) >> (63 - ones));
        consume(2 * ones + 2);
        return (2u << ones) - 2 + payload;
    }

    // g / 2, or its complement −(g + 1) / 2 for odd g, without a branch.
    static int32_t signedFromGamma(uint32_t g) {
        return static_cast<int32_t>(g >> 1) ^ -static_cast<int32_t>(g & 1);
    }

    void consume(uint32_t count) {
        buffer_ <<= count;
        unread_ -= count;
    }

    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;      // bytes taken into the buffer, counting those past the end
    uint64_t buffer_ = 0;  // the unread bits at the top
    uint32_t unread_ = 0;  // below 64
    bool overlong_ = false;
};

// The status a failed reader ends the decode with.
inline DecodeStatus readerFailure(const PictureBitReader& reader) {
    return reader.overlong() ? DecodeStatus::BadCode : DecodeStatus::Truncated;
}

// A source position earlier in the decoded array, as an offset from the current index: two
// gamma numbers g1, g2; even g1 is g1 / 2 rows back and g2 + 1 columns left, odd g1 is
// (g1 + 1) / 2 rows back and g2 columns right.
inline int64_t readDisplacement(PictureBitReader& reader, int64_t width) {
    uint32_t g1 = reader.readGamma();
    uint32_t g2 = reader.readGamma();
    if (g1 & 1u) return int64_t{g2} - (int64_t{g1} + 1) / 2 * width;
    return -int64_t{g2} - 1 - int64_t{g1 / 2} * width;
}

}  // namespace vela
