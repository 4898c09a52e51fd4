// Reading the bit stream of the compressed pictures: most significant bit of each byte
// first, plain numbers, gamma numbers and signed numbers. Past the end of the data every
// read yields 0 bits and marks the reader exhausted; it never reads outside the data.
//
// The bits wait in a 64-bit buffer filled 8 bytes at a time. A read takes a window on the
// buffer and counts a gamma number's leading ones with one bit scan, so a read is a few
// shifts, without a branch per bit or per byte boundary. A decoder reads a whole step from
// one window and keeps it only when it fitted; a step that did not is read again number by
// number.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/decoded_picture.h"

namespace vela {

// The most leading ones a gamma number may have: with 30 the largest value, 2^32 − 3,
// still fits 32 bits and exceeds every count a picture can hold.
constexpr uint32_t kMaxGammaOnes = 30;

// The bits of the stream a window holds: the reader's buffer has at least this many unread
// after a refill. A prediction step of short numbers (a code and three residual numbers of
// up to 6 ones each) takes at most 10 + 3 × 14 = 52.
constexpr uint32_t kWindowBits = 56;

// The gamma number g as g / 2 (even g) or −(g + 1) / 2 (odd g), without a branch.
inline int32_t signedFromGamma(uint32_t g) { return static_cast<int32_t>(g >> 1) ^ -static_cast<int32_t>(g & 1); }

// The next kWindowBits bits of the stream at the top of a 64-bit word, read without
// checks: a read that runs past those bits gives a wrong number and marks the window
// overrun, and the caller then reads the same bits again from the reader.
class BitWindow {
public:
    explicit BitWindow(uint64_t bits) : bits_(bits) {}

    // The next `count` bits (0 to 32), the first of them most significant.
    uint32_t bits(uint32_t count) {
        auto value = static_cast<uint32_t>((bits_ >> 1) >> (63 - count));
        take(count);
        return value;
    }

    // n ones, a zero, then n + 1 bits v: 2^(n+1) − 2 + v.
    uint32_t gamma() {
        // A count at the cap takes more bits than the window holds (it overruns), and every
        // shift below stays within the word.
        constexpr uint32_t kCappedOnes = kWindowBits / 2;
        uint32_t ones = std::min<uint32_t>(static_cast<uint32_t>(std::countl_zero(~bits_ | 1u)), kCappedOnes);
        auto payload = static_cast<uint32_t>((bits_ << ones << 1) >> (63 - ones));
        take(2 * ones + 2);
        return (2u << ones) - 2 + payload;
    }

    // A gamma number as a signed one (signedFromGamma).
    int32_t signedNumber() { return signedFromGamma(gamma()); }

    // Three signed numbers dR, dG, dB as the 32-bit value added to a prediction (the
    // carries between the channels are part of the format).
    uint32_t residual() {
        auto red = static_cast<uint32_t>(signedNumber());
        auto green = static_cast<uint32_t>(signedNumber());
        auto blue = static_cast<uint32_t>(signedNumber());
        return red * 65536u + green * 256u + blue;
    }

    bool overrun() const { return used_ > kWindowBits; }
    uint32_t used() const { return used_; }

private:
    void take(uint32_t count) {
        bits_ <<= count;
        used_ += count;
    }

    uint64_t bits_;
    uint32_t used_ = 0;
};

class PictureBitReader {
public:
    explicit PictureBitReader(std::span<const uint8_t> data) : data_(data.data()), size_(data.size()) {}

    // The next bits, for reading a step at once; `advance` keeps what was read from it.
    BitWindow window() {
        refill();
        return BitWindow(buffer_);
    }
    // Moves past the bits read from a window that did not overrun.
    void advance(const BitWindow& window) { consume(window.used()); }

    // The next `count` bits (0 to 32), the first of them most significant.
    uint32_t readBits(uint32_t count) {
        BitWindow bits = window();
        uint32_t value = bits.bits(count);
        advance(bits);
        return value;
    }

    // n ones, a zero, then n + 1 bits v: 2^(n+1) − 2 + v. More than kMaxGammaOnes ones
    // mark the reader overlong and give 0.
    uint32_t readGamma() {
        BitWindow bits = window();
        uint32_t value = bits.gamma();
        if (bits.overrun()) return readLongGamma();
        advance(bits);
        return value;
    }

    // A gamma number as a signed one (signedFromGamma).
    int32_t readSigned() { return signedFromGamma(readGamma()); }

    // Three signed numbers as BitWindow::residual. One refill serves all three when they
    // are short, as nearly all are.
    uint32_t readResidual() {
        BitWindow bits = window();
        uint32_t value = bits.residual();
        if (!bits.overrun()) {
            advance(bits);
            return value;
        }
        auto red = static_cast<uint32_t>(readSigned());
        auto green = static_cast<uint32_t>(readSigned());
        auto blue = static_cast<uint32_t>(readSigned());
        return red * 65536u + green * 256u + blue;
    }

    // More bits were read than the data holds (the missing ones read as 0).
    bool exhausted() const { return next_ * 8 - unread_ > size_ * 8; }
    bool overlong() const { return overlong_; }
    // Either: nothing read from here on means anything.
    bool failed() const { return overlong_ || exhausted(); }

private:
    static constexpr size_t kWindowBytes = 8;

    // Tops the buffer up to kWindowBits or more unread bits, a whole 8-byte load at a time
    // while the data lasts. The bits below the unread ones are those of the bytes that
    // follow (or 0), so loading those bytes again changes nothing.
    void refill() {
        if (next_ + kWindowBytes > size_) {
            refillNearTheEnd();
            return;
        }
        const uint8_t* at = data_ + next_;
        uint64_t bytes = uint64_t{at[0]} << 56 | uint64_t{at[1]} << 48 | uint64_t{at[2]} << 40 |
                         uint64_t{at[3]} << 32 | uint64_t{at[4]} << 24 | uint64_t{at[5]} << 16 |
                         uint64_t{at[6]} << 8 | uint64_t{at[7]};
        buffer_ |= bytes >> unread_;
        next_ += (63 - unread_) / 8;
        unread_ |= kWindowBits;
    }
    // Byte by byte, 0 past the end of the data.
    void refillNearTheEnd();
    // A gamma number too long for a window; leaves the buffer refilled.
    uint32_t readLongGamma();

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
