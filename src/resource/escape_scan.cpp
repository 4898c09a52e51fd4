#include "resource/escape_scan.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>
#include <cstring>

#include "resource/unpacked_size.h"

#define VELA_VECTOR_UNPACKING __attribute__((target("avx2,bmi,popcnt")))

namespace vela {

namespace {

constexpr uint8_t kEscape = 0xFF;
constexpr size_t kVector = 16;
constexpr size_t kReferenceSource = 8;  // the bytes a back-reference reads at its distance
constexpr int kMinReference = 3;

// For each code byte of a back-reference, the shuffle that makes its bytes from the 8 at its
// distance: byte i is source byte i mod the distance, so that a distance shorter than the
// length repeats the last bytes, and only bytes already made are read. Beyond the length the
// result is overwritten by the output that follows.
using Shuffle = std::array<uint8_t, kVector>;
alignas(kVector) constexpr std::array<Shuffle, 256> kReferenceShuffles = [] {
    std::array<Shuffle, 256> shuffles{};
    for (size_t code = 0; code < shuffles.size(); ++code) {
        size_t distance = (code >> 2) + 1;
        size_t period = distance < kReferenceSource ? distance : kReferenceSource;
        for (size_t i = 0; i < kVector; ++i) shuffles[code][i] = static_cast<uint8_t>(i % period);
    }
    return shuffles;
}();

VELA_VECTOR_UNPACKING inline __m128i load16(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

VELA_VECTOR_UNPACKING inline void store16(uint8_t* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

// Bit i set when at[i] is an escape, for the 64 bytes of a block.
VELA_VECTOR_UNPACKING inline uint64_t escapeMask(const uint8_t* at) {
    const __m256i escapes = _mm256_set1_epi8(static_cast<char>(kEscape));
    auto low = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), escapes)));
    auto high = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)), escapes)));
    return uint64_t{high} << 32 | low;
}

// `count` literal bytes (at most a block) from `from`: 16 bytes, or 64 for a longer run, in
// whole stores, which may write past them.
VELA_VECTOR_UNPACKING inline void copyLiterals(uint8_t*& out, const uint8_t* from, size_t count) {
    store16(out, load16(from));
    if (count > kVector) {
        store16(out + kVector, load16(from + kVector));
        store16(out + 2 * kVector, load16(from + 2 * kVector));
        store16(out + 3 * kVector, load16(from + 3 * kVector));
    }
    out += count;
}

VELA_VECTOR_UNPACKING inline void copyReference(uint8_t*& out, uint8_t code) {
    const uint8_t* from = out - ((code >> 2) + 1);
    __m128i source = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kReferenceShuffles[code].data()));
    store16(out, _mm_shuffle_epi8(source, shuffle));
    out += (code & 3) + kMinReference;
}

// Bit i set when bit `Bit` of at[i] is set, for the 32 bytes at `at`: shifted to the top of
// its byte, where the mask instruction takes it.
template <int Bit>
VELA_VECTOR_UNPACKING inline uint32_t bitMask32(const uint8_t* at) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi64(bytes, 7 - Bit)));
}

// The same for the 64 bytes of a block.
template <int Bit>
VELA_VECTOR_UNPACKING inline uint64_t bitMask(const uint8_t* at) {
    return uint64_t{bitMask32<Bit>(at + 32)} << 32 | bitMask32<Bit>(at);
}

}  // namespace

bool vectorUnpackingAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
}

VELA_VECTOR_UNPACKING uint64_t unpackedSizeWithVectors(const uint8_t* in, const uint8_t* end, bool& loneEscape) {
    return unpackedSizeFromMasks(in, end, loneEscape, [](const uint8_t* block) VELA_VECTOR_UNPACKING {
        return ByteMasks{escapeMask(block), bitMask<0>(block), bitMask<1>(block)};
    });
}

VELA_VECTOR_UNPACKING void unpackBlocksWithVectors(UnpackPosition& position) {
    const uint8_t* in = position.in;
    uint8_t* out = position.out;
    while (static_cast<size_t>(position.inEnd - in) >= kUnpackBlockInputMargin &&
           static_cast<size_t>(position.outEnd - out) >= kUnpackBlockOutputMargin) {
        uint64_t escapes = escapeMask(in);
        const uint8_t* literals = in;  // the first stored byte of the block not yet used
        while (escapes != 0) {
            const uint8_t* escape = in + _tzcnt_u64(escapes);
            escapes = _blsr_u64(escapes);
            copyLiterals(out, literals, static_cast<size_t>(escape - literals));
            uint8_t code = escape[1];  // may be the first byte of the next block
            literals = escape + 2;
            if (code == kEscape) {
                escapes = _blsr_u64(escapes);  // the code byte, when it is inside the block
                *out++ = kEscape;
            } else {
                copyReference(out, code);
            }
        }
        const uint8_t* blockEnd = in + kUnpackBlock;
        if (literals < blockEnd) {
            copyLiterals(out, literals, static_cast<size_t>(blockEnd - literals));
            literals = blockEnd;
        }
        in = literals;
    }
    position.in = in;
    position.out = out;
}

}  // namespace vela

#else

namespace vela {

bool vectorUnpackingAvailable() { return false; }

void unpackBlocksWithVectors(UnpackPosition&) {}

uint64_t unpackedSizeWithVectors(const uint8_t*, const uint8_t*, bool&) { return 0; }

}  // namespace vela

#endif
