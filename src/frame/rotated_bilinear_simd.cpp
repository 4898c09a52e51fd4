// The AVX2 form of the rotated copy's row kernel: eight pixels at a time. Where all four
// neighbours of the eight lie inside the source they are read as 8-byte pairs; elsewhere each
// is gathered, skipping the lanes whose neighbour lies outside (those read as 0, as in the
// plain form). The rest of a run goes to the plain form.
#include "frame/rotated_bilinear.h"

#include <cstddef>

#include "frame/simd_target.h"

namespace vela {

namespace {

constexpr int32_t kPixelsPerVector = 8;
constexpr int kWeightShift = 7;
constexpr int kWeightMask = 15;
constexpr int kWeightOne = 16;
constexpr int kWeightOneShift = 4;  // × 16
constexpr int kMixShift = 8;
constexpr uint32_t kColourMask = 0x00FFFFFFu;

VELA_SIMD inline __m256i splat(int32_t value) { return _mm256_set1_epi32(value); }

// The 16-bit value in the low half of each pixel's lane, once for each of its four bytes:
// for the two lower pixels of every 128-bit half, and for the two upper ones (the order in
// which unpacklo and unpackhi take pixels).
VELA_SIMD inline __m256i perByteOfLowerPixels(__m256i values) {
    const __m256i pattern = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                             0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    return _mm256_shuffle_epi8(values, pattern);
}
VELA_SIMD inline __m256i perByteOfUpperPixels(__m256i values) {
    const __m256i pattern = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                                             8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(values, pattern);
}

// top·(16 − fy) + bottom·fy, written as 16·top + (bottom − top)·fy: the true value lies in
// 0..65280, so the 16-bit lanes' wrapping arithmetic gives it exactly; then >> 8.
VELA_SIMD inline __m256i mixRows(__m256i top, __m256i bottom, __m256i fy) {
    __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(top, kWeightOneShift),
                                   _mm256_mullo_epi16(_mm256_sub_epi16(bottom, top), fy));
    return _mm256_srli_epi16(sum, kMixShift);
}

// The four neighbours of eight pixels, laid out as unpacklo and unpackhi of (p00, p10) and of
// (p01, p11) lay them: byte pairs of the lower two pixels of each 128-bit half, then of the
// upper two.
struct Neighbours {
    __m256i topLower, topUpper, bottomLower, bottomUpper;
};

// Pixels whose four neighbours may lie outside the source: one gather each, skipping lanes
// outside (which read as 0).
VELA_SIMD inline Neighbours gatherNeighbours(const int* pixels, __m256i at, __m256i rowElements, __m256i inside[4]) {
    const __m256i one = splat(1), zero = _mm256_setzero_si256();
    __m256i below = _mm256_add_epi32(at, rowElements);
    __m256i p00 = _mm256_mask_i32gather_epi32(zero, pixels, at, _mm256_and_si256(inside[0], inside[2]), 4);
    __m256i p10 =
        _mm256_mask_i32gather_epi32(zero, pixels, _mm256_add_epi32(at, one), _mm256_and_si256(inside[1], inside[2]), 4);
    __m256i p01 = _mm256_mask_i32gather_epi32(zero, pixels, below, _mm256_and_si256(inside[0], inside[3]), 4);
    __m256i p11 = _mm256_mask_i32gather_epi32(zero, pixels, _mm256_add_epi32(below, one),
                                              _mm256_and_si256(inside[1], inside[3]), 4);
    return {_mm256_unpacklo_epi8(p00, p10), _mm256_unpackhi_epi8(p00, p10), _mm256_unpacklo_epi8(p01, p11),
            _mm256_unpackhi_epi8(p01, p11)};
}

// Two pixels' neighbour pairs (p00 and p10 side by side in memory) as one 128-bit value.
VELA_SIMD inline __m128i twoPairs(const uint8_t* pixels, int32_t first, int32_t second) {
    __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + static_cast<ptrdiff_t>(first) * 4));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low),
                                         reinterpret_cast<const double*>(pixels + static_cast<ptrdiff_t>(second) * 4)));
}

// The pairs of lanes first, first + 1 (lower half) and first + 4, first + 5 (upper half), their
// bytes interleaved as unpack interleaves them.
VELA_SIMD inline __m256i fourPairs(const uint8_t* pixels, const int32_t* index, int first) {
    const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,  //
                                                0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    __m256i both = _mm256_set_m128i(twoPairs(pixels, index[first + 4], index[first + 5]),
                                    twoPairs(pixels, index[first], index[first + 1]));
    return _mm256_shuffle_epi8(both, interleave);
}

// Pixels whose four neighbours all lie inside the source: each pair of a row read as one
// 8-byte load (gathers are slow on many processors).
VELA_SIMD inline Neighbours loadNeighbours(const uint8_t* pixels, __m256i at, int32_t rowElements) {
    alignas(32) int32_t top[kPixelsPerVector];
    _mm256_store_si256(reinterpret_cast<__m256i*>(top), at);
    int32_t bottom[kPixelsPerVector];
    for (int32_t lane = 0; lane < kPixelsPerVector; ++lane) bottom[lane] = top[lane] + rowElements;
    return {fourPairs(pixels, top, 0), fourPairs(pixels, top, 2), fourPairs(pixels, bottom, 0),
            fourPairs(pixels, bottom, 2)};
}

VELA_SIMD void simdBilinear(const Frame& source, const BilinearRun& run, uint8_t* destination) {
    const int* pixels = reinterpret_cast<const int*>(source.firstRow);
    const int32_t rowStepElements = source.rowStep / 4;  // from one row to the next below
    const __m256i width = splat(source.width), height = splat(source.height), rowElements = splat(rowStepElements);
    const __m256i one = splat(1), minusOne = splat(-1);
    const __m256i weightMask = splat(kWeightMask), weightOne = splat(kWeightOne);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lanes and steps wrap as 32-bit numbers; the positions a whole vector takes lie in the
    // sampling window, so they are the true ones.
    __m256i u = _mm256_add_epi32(splat(run.u), _mm256_mullo_epi32(lanes, splat(run.du)));
    __m256i v = _mm256_add_epi32(splat(run.v), _mm256_mullo_epi32(lanes, splat(run.dv)));
    const __m256i du = _mm256_slli_epi32(splat(run.du), 3), dv = _mm256_slli_epi32(splat(run.dv), 3);
    int32_t k = 0;
    for (; k + kPixelsPerVector <= run.count; k += kPixelsPerVector) {
        __m256i iu = _mm256_srai_epi32(u, kRotatedFractionBits), iv = _mm256_srai_epi32(v, kRotatedFractionBits);
        // Whether the left, right, upper and lower neighbours' columns and rows are inside.
        __m256i inside[4] = {_mm256_cmpgt_epi32(iu, minusOne), _mm256_cmpgt_epi32(width, _mm256_add_epi32(iu, one)),
                             _mm256_cmpgt_epi32(iv, minusOne), _mm256_cmpgt_epi32(height, _mm256_add_epi32(iv, one))};
        __m256i at = _mm256_add_epi32(iu, _mm256_mullo_epi32(iv, rowElements));
        __m256i allInside =
            _mm256_and_si256(_mm256_and_si256(inside[0], inside[1]), _mm256_and_si256(inside[2], inside[3]));
        Neighbours p = _mm256_movemask_epi8(allInside) == -1 ? loadNeighbours(source.firstRow, at, rowStepElements)
                                                             : gatherNeighbours(pixels, at, rowElements, inside);

        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, kWeightShift), weightMask);
        __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, kWeightShift), weightMask);
        // (16 − fx) and fx as a byte pair, against each interleaved pair of p00 and p10 bytes.
        __m256i wx = _mm256_or_si256(_mm256_sub_epi32(weightOne, fx), _mm256_slli_epi32(fx, 8));
        __m256i wxLower = perByteOfLowerPixels(wx), wxUpper = perByteOfUpperPixels(wx);
        __m256i lower = mixRows(_mm256_maddubs_epi16(p.topLower, wxLower), _mm256_maddubs_epi16(p.bottomLower, wxLower),
                                perByteOfLowerPixels(fy));
        __m256i upper = mixRows(_mm256_maddubs_epi16(p.topUpper, wxUpper), _mm256_maddubs_epi16(p.bottomUpper, wxUpper),
                                perByteOfUpperPixels(fy));
        __m256i mixed = _mm256_and_si256(_mm256_packus_epi16(lower, upper), splat(static_cast<int32_t>(kColourMask)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + static_cast<ptrdiff_t>(k) * 4), mixed);

        u = _mm256_add_epi32(u, du);
        v = _mm256_add_epi32(v, dv);
    }
    BilinearRun rest = run;
    rest.u = static_cast<int32_t>(run.u + int64_t{k} * run.du);
    rest.v = static_cast<int32_t>(run.v + int64_t{k} * run.dv);
    rest.count = run.count - k;
    plainBilinearRow32(source, rest, destination + static_cast<ptrdiff_t>(k) * 4);
}

}  // namespace

template <PixelPath path>
BilinearRowKernel simdBilinearRow32() {
    // Without SSSE3 the byte shuffles and gathers it is made of are emulated a byte at a time,
    // which is slower than the plain kernel: SSE2 processors keep that.
    return kSimdPath == PixelPath::Sse2 ? plainBilinearRow32 : simdBilinear;
}
template BilinearRowKernel simdBilinearRow32<kSimdPath>();

}  // namespace vela

