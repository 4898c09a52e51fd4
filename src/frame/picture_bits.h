// Reading the bit stream of the compressed pictures: most significant bit of each byte
// first, plain numbers, gamma numbers and signed numbers. Past the end of the data every
// read yields 0 bits and marks the reader exhausted; it never reads outside the data.
//
// The bits wait in a 64-bit buffer filled 8 bytes at a time. Reads take a window on the
// buffer, where a short gamma number is one table lookup and a shift, without a branch per
// bit or per byte boundary; a longer one has its ones counted with a bit scan. A decoder
// reads a whole step from one window and keeps it when it fitted; a step that did not is
// read again number by number.
#pragma once

#include <algorithm>
#include <array>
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
// after a refill, so a step of four short numbers (of 12 bits at most) fits one window.
constexpr uint32_t kWindowBits = 56;

// The gamma numbers a window reads by table: those of up to 5 ones, at most 12 bits long.
// Two numbers whose codes fit these bits together are read by one lookup.
constexpr uint32_t kShortGammaBits = 12;

// The short gamma numbers are those below this (2^6 − 2 + 63 = 125 the largest), and a
// window gives 0 for a longer one.
constexpr uint32_t kShortGammaValues = 4u << (kShortGammaBits / 2 - 1);

// A length that overruns every window: that of a code longer than kShortGammaBits.
constexpr uint8_t kOverrunLength = kWindowBits + 1;

// The gamma number g as g / 2 (even g) or −(g + 1) / 2 (odd g), without a branch.
constexpr int32_t signedFromGamma(uint32_t g) { return static_cast<int32_t>(g >> 1) ^ -static_cast<int32_t>(g & 1); }

// The codes that start with some kShortGammaBits bits: the first number, and the second
// when both fit. Four bytes, so that an entry's address is one scaled index.
struct alignas(4) ShortGammaCodes {
    uint8_t length;       // of the first code, or kOverrunLength
    uint8_t value;        // the first number (0 when it is not short)
    uint8_t pairLength;   // of both codes, or kOverrunLength when they do not fit together
    uint8_t secondValue;  // the second number, when both fit
};

// The gamma code at the top of kShortGammaBits `bits` of which the first `available` are
// the stream's: its length and number, length 0 when it is longer.
constexpr ShortGammaCodes shortGammaAt(uint32_t bits, uint32_t available) {
    uint32_t ones = 0;
    while (ones < available && (bits << ones) & (1u << (kShortGammaBits - 1))) ++ones;
    uint32_t length = 2 * ones + 2;
    if (length > available) return {0, 0, 0, 0};
    uint32_t payload = (bits >> (kShortGammaBits - length)) & ((2u << ones) - 1);
    return {static_cast<uint8_t>(length), static_cast<uint8_t>((2u << ones) - 2 + payload), 0, 0};
}

inline constexpr std::array<ShortGammaCodes, size_t{1} << kShortGammaBits> kShortGammaTable = [] {
    std::array<ShortGammaCodes, size_t{1} << kShortGammaBits> table{};
    for (uint32_t bits = 0; bits < table.size(); ++bits) {
        ShortGammaCodes first = shortGammaAt(bits, kShortGammaBits);
        if (first.length == 0) {
            table[bits] = {kOverrunLength, 0, kOverrunLength, 0};
            continue;
        }
        uint32_t rest = (bits << first.length) & ((1u << kShortGammaBits) - 1);
        ShortGammaCodes second = shortGammaAt(rest, kShortGammaBits - first.length);
        table[bits] = first;
        bool bothFit = second.length != 0;
        table[bits].pairLength = bothFit ? static_cast<uint8_t>(first.length + second.length) : kOverrunLength;
        table[bits].secondValue = second.value;
    }
    return table;
}();

// Three signed numbers dR, dG, dB as the 32-bit value added to a prediction (the carries
// between the channels are part of the format).
constexpr uint32_t residualOf(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint32_t>(red) * 65536u + static_cast<uint32_t>(green) * 256u + static_cast<uint32_t>(blue);
}

// Two gamma numbers in a row.
struct GammaPair {
    uint32_t first;
    uint32_t second;
};

// The next kWindowBits bits of the stream at the top of a 64-bit word, read without
// checks: a long gamma number, or reads that run past those bits, mark the window overrun
// (and give a wrong number), and the caller then reads the same bits again from the reader.
class BitWindow {
public:
    explicit BitWindow(uint64_t bits) : bits_(bits) {}

    // The next `count` bits (0 to 32), the first of them most significant.
    uint32_t bits(uint32_t count) {
        auto value = static_cast<uint32_t>((bits_ >> 1) >> (63 - count));
        take(count);
        return value;
    }

    // n ones, a zero, then n + 1 bits v: 2^(n+1) − 2 + v. A number longer than
    // kShortGammaBits overruns the window.
    uint32_t gamma() {
        const ShortGammaCodes& codes = next();
        take(codes.length);
        return codes.value;
    }

    // Two gamma numbers, by one lookup when their codes are short enough together.
    GammaPair gammaPair() {
        const ShortGammaCodes& codes = next();
        if (codes.pairLength == kOverrunLength) {
            uint32_t first = gamma();
            return {first, gamma()};
        }
        take(codes.pairLength);
        return {codes.value, codes.secondValue};
    }

    // The residual after its red number: green and blue, as residualOf.
    uint32_t residualAfter(int32_t red) {
        GammaPair greenBlue = gammaPair();
        return residualOf(red, signedFromGamma(greenBlue.first), signedFromGamma(greenBlue.second));
    }

    // Three signed numbers as residualOf.
    uint32_t residual() { return residualAfter(signedFromGamma(gamma())); }

    bool overrun() const { return used_ > kWindowBits; }
    uint32_t used() const { return used_; }
    // The bits after those used, at the top.
    uint64_t rest() const { return bits_; }

private:
    const ShortGammaCodes& next() const { return kShortGammaTable[bits_ >> (64 - kShortGammaBits)]; }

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
    void advance(const BitWindow& window) {
        buffer_ = window.rest();
        unread_ -= window.used();
    }
    // Whether the next window comes wholly from the data (8 or more bytes of it remain to be
    // loaded), so that no read from it can exhaust the reader.
    bool windowInData() const { return !nearTheEnd(); }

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
        int32_t red = readSigned();
        int32_t green = readSigned();
        return residualOf(red, green, readSigned());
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
        static_assert(kWindowBits == 56, "a whole load tops the buffer up to 56 + (unread % 8) bits");
        if (nearTheEnd()) {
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
    // Fewer than 8 bytes remain to be loaded (once so, so for good).
    bool nearTheEnd() const { return size_ - std::min(next_, size_) < kWindowBytes; }
    // Byte by byte, 0 past the end of the data.
    void refillNearTheEnd() {
        while (unread_ < kWindowBits) {
            uint64_t byte = next_ < size_ ? data_[next_] : 0;
            ++next_;
            buffer_ |= byte << (56 - unread_);
            unread_ += 8;
        }
    }
    // A gamma number too long for a window, right after its refill: the buffer then holds
    // more than kMaxGammaOnes + 1 bits, enough to see every count of ones a number may have
    // and the 0 that ends it.
    uint32_t readLongGamma() {
        static_assert(kWindowBits > kMaxGammaOnes + 1);
        auto ones = static_cast<uint32_t>(std::countl_one(buffer_));
        if (ones > kMaxGammaOnes) {
            overlong_ = true;
            return 0;
        }
        consume(ones + 1);
        return (2u << ones) - 2 + readBits(ones + 1);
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

// A source position earlier in the decoded array, as an offset from the current index, from
// two gamma numbers g1, g2: even g1 is g1 / 2 rows back and g2 + 1 columns left, odd g1 is
// (g1 + 1) / 2 rows back and g2 columns right.
inline int64_t displacementOf(uint32_t g1, uint32_t g2, int64_t width) {
    if (g1 & 1u) return int64_t{g2} - (int64_t{g1} + 1) / 2 * width;
    return -int64_t{g2} - 1 - int64_t{g1 / 2} * width;
}

inline int64_t readDisplacement(PictureBitReader& reader, int64_t width) {
    uint32_t g1 = reader.readGamma();
    return displacementOf(g1, reader.readGamma(), width);
}

}  // namespace vela
