/*
 * Runs each row operation one pixel at a time: fills, fades, composites, copies, inversion,
 * opacity mixing and keyed copying. Pixels are 32-bit words with alpha in the top byte, and the
 * colour loops visit shifts 0, 8 and 16. Both compositing kernels share one formula, while opaque
 * mixing looks its steps up in a table. The function at the end gathers the kernels into one
 * constant table for callers.
 */
#include "frame/row_kernels_plain.h"

#include "frame/mix_table.h"
#include "frame/pixel_routines.h"
#include "frame/row_kernels.h"

namespace vela {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kGreenKey = 0x0000FF00u;

// Widening the index before multiplying by 4 keeps the byte offset from overflowing 32 bits.
uint8_t* pixelAt(uint8_t* row, int32_t index) { return row + static_cast<ptrdiff_t>(index) * 4; }
const uint8_t* pixelAt(const uint8_t* row, int32_t index) { return row + static_cast<ptrdiff_t>(index) * 4; }

}  // namespace

uint32_t compositeUnder(uint32_t s, uint32_t d) {
    uint32_t sA = s >> 24, dA = d >> 24;
    // k is 0 only when both alphas are 0, so a nonzero sA makes the divisions valid. With sA = 128
    // and dA = 255, k is 65025 and the result's alpha 255; sX = 255 over dX = 0 gives 128.
    uint32_t k = (255 - dA) * sA + dA * 255;
    uint32_t result = (k / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // The subtraction cannot wrap, since dX × dA × 255 is at least dX × sA × dA, and the sum
        // stays below 2^32.
        uint32_t sX = channel(s, shift), dX = channel(d, shift);
        result |= (((sX * sA + dX * dA) * 255 - dX * sA * dA) / k) << shift;
    }
    return result;
}

void plainFill32(uint8_t* row, int32_t count, uint32_t colour) {
    for (int32_t i = 0; i < count; ++i) storePixel32(pixelAt(row, i), colour);
}

void plainFade32(uint8_t* row, int32_t count, uint32_t colour) {
    uint32_t alpha = colour >> 24;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t d = loadPixel32(pixelAt(row, i));
        uint32_t result = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            // The weights add up to 256: at alpha 128, 200 faded towards 100 gives 150. The top
            // byte of the result stays 0.
            result |= ((channel(d, shift) * (256 - alpha) + channel(colour, shift) * alpha) >> 8) << shift;
        }
        storePixel32(pixelAt(row, i), result);
    }
}

// The colour's alpha must not be 0, because no pixel is skipped here and a transparent destination
// would make the divisor 0.
void plainCompositeSolid32(uint8_t* row, int32_t count, uint32_t colour) {
    for (int32_t i = 0; i < count; ++i) {
        storePixel32(pixelAt(row, i), compositeUnder(colour, loadPixel32(pixelAt(row, i))));
    }
}

void plainCopyOpaque32(const uint8_t* source, uint8_t* destination, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        storePixel32(pixelAt(destination, i), loadPixel32(pixelAt(source, i)) | kAlphaMask);
    }
}

void plainInvert(const uint8_t* source, uint8_t* destination, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) destination[i] = static_cast<uint8_t>(255 - source[i]);
}

void plainMixOpaque32(const uint8_t* source, uint8_t* destination, int32_t count) {
    const MixTable& mix = mixTable();
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = loadPixel32(pixelAt(source, i));
        uint32_t sA = s >> 24;
        // Leaves the whole destination word alone, its alpha byte included.
        if (sA == 0) continue;
        if (sA == 255) {
            storePixel32(pixelAt(destination, i), s | kAlphaMask);
            continue;
        }
        uint32_t d = loadPixel32(pixelAt(destination, i));
        uint32_t result = kAlphaMask;
        for (int shift = 0; shift < 24; shift += 8) {
            int32_t dX = static_cast<int32_t>(channel(d, shift));
            int32_t sX = static_cast<int32_t>(channel(s, shift));
            // The difference runs from -255 to 255, so kMixTableMiddle shifts it to a valid index.
            // The sum must stay within 0..255, or its bits would spill into neighbouring channels.
            int32_t mixed = dX + mix[sA][static_cast<size_t>(sX - dX + kMixTableMiddle)];
            result |= static_cast<uint32_t>(mixed) << shift;
        }
        storePixel32(pixelAt(destination, i), result);
    }
}

void plainCompositeOver32(const uint8_t* source, uint8_t* destination, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = loadPixel32(pixelAt(source, i));
        // Besides saving work, this keeps compositeUnder from dividing by 0 when both pixels are
        // transparent.
        if ((s >> 24) == 0) continue;
        storePixel32(pixelAt(destination, i), compositeUnder(s, loadPixel32(pixelAt(destination, i))));
    }
}

void plainKeyCopy32(const uint8_t* source, uint8_t* destination, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = loadPixel32(pixelAt(source, i));
        // Alpha is masked out of the comparison, so pure green is skipped at any alpha; other
        // pixels keep theirs.
        if ((s & kColourMask) != kGreenKey) storePixel32(pixelAt(destination, i), s);
    }
}

const RowKernels& plainRowKernels() {
    // The entries are matched by position, and several share a signature, so a swapped pair could
    // still compile.
    static constexpr RowKernels kernels{plainFill32,       plainFade32,      plainCompositeSolid32,
                                        plainCopyOpaque32, plainInvert,      plainMixOpaque32,
                                        plainCompositeOver32, plainKeyCopy32};
    return kernels;
}

}  // namespace vela
