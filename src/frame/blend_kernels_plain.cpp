// The plain blend kernels (see blend_kernels.h), pixel by pixel as the operations define them;
// the SIMD forms finish their rows with them.
#include "frame/blend_kernels_plain.h"

#include "frame/blend_kernels.h"
#include "frame/pixel_routines.h"
#include "frame/row_kernels_plain.h"

namespace vela {

namespace {

// The index is widened to ptrdiff_t before the multiplication by 4, so the byte offset is not
// computed in 32 bits.
uint32_t pixelAt(const uint8_t* row, int32_t index) { return loadPixel32(row + static_cast<ptrdiff_t>(index) * 4); }
void setPixelAt(uint8_t* row, int32_t index, uint32_t value) {
    storePixel32(row + static_cast<ptrdiff_t>(index) * 4, value);
}

// A layer mode: alpha 0xFF and each colour byte blend(base byte, layer byte, layer alpha, old byte).
template <class ByteBlend>
void layerRow(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, ByteBlend blend) {
    for (int32_t i = 0; i < count; ++i) {
        // All three pixels are loaded before the store, so the destination row may be the base or
        // the layer row itself.
        uint32_t b = pixelAt(base, i), l = pixelAt(layer, i), d = pixelAt(destination, i);
        uint32_t result = kOpaqueAlpha;
        for (int shift = 0; shift < 24; shift += 8) {
            // The blended byte is ORed in unmasked, so a blend must return at most 255; a larger
            // value would spill into the next channel.
            result |= blend(channel(b, shift), channel(l, shift), l >> 24, channel(d, shift)) << shift;
        }
        setPixelAt(destination, i, result);
    }
}

}  // namespace

void plainCrossFade32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = pixelAt(source, i);
        // A keyed source pixel leaves the destination whole, its alpha byte included, while a
        // mixed one gets alpha 0. At level 64, an old byte 100 and a source byte 200 give (100 ×
        // 192 + 200 × 64) >> 8 = 125.
        if (!isBlueKey(s)) setPixelAt(destination, i, mixByLevel(pixelAt(destination, i), s, level, false));
    }
}

void plainFadeOver32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = pixelAt(source, i);
        uint32_t weight = weightedAlpha(s >> 24, level);
        // A weight can be 0 for a source that is not fully transparent: alpha 1 at level 128 gives
        // 128 / 255 = 0.
        if (isBlueKey(s) || weight == 0) continue;
        // The weight takes the place of the source's own alpha; it is at most 255, so the shift
        // keeps all of it.
        setPixelAt(destination, i, blendOver(weight << 24 | (s & kColourBytes), pixelAt(destination, i)));
    }
}

// Unlike plainFadeOver32, this has no key test: a source pixel in the key colour is composited
// like the others.
void plainFadeUnder32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = pixelAt(source, i);
        uint32_t weight = weightedAlpha(s >> 24, level);
        if (weight == 0) continue;  // K = dA × 255: the pixel stays, or K = 0 and nothing is written
        setPixelAt(destination, i, compositeUnder(weight << 24 | (s & kColourBytes), pixelAt(destination, i)));
    }
}

void plainMix32(const uint8_t* first, const uint8_t* second, uint8_t* destination, int32_t count, int32_t level,
                bool mixAlpha) {
    for (int32_t i = 0; i < count; ++i) {
        setPixelAt(destination, i, mixByLevel(pixelAt(first, i), pixelAt(second, i), level, mixAlpha));
    }
}

void plainMaskMix32(const uint8_t* source, const uint8_t* under, const uint8_t* mask, int32_t maskStep,
                    uint8_t* destination, int32_t count, const MaskWeights& weights, bool mmxForm) {
    for (int32_t i = 0; i < count; ++i) {
        // The step is in bytes: 1 walks a packed mask, 4 takes one byte of each 32-bit pixel. The
        // clamped weight comes from the table, so no level or sharpness is handled here.
        int32_t k = weights[mask[static_cast<ptrdiff_t>(i) * maskStep]];
        // The two forms round differently: where source and under bytes are both 255, the MMX form
        // gives 65025 >> 8 = 254 and the other 255.
        setPixelAt(destination, i, maskMix(pixelAt(source, i), pixelAt(under, i), k, mmxForm));
    }
}

void plainAdd32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity) {
    auto o = static_cast<uint32_t>(opacity);
    layerRow(base, layer, destination, count,
             [o](uint32_t b, uint32_t l, uint32_t lA, uint32_t d) { return addByte(b, l, lA, d, o); });
}

void plainOverlay32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity) {
    auto o = static_cast<uint32_t>(opacity);
    layerRow(base, layer, destination, count,
             [o](uint32_t b, uint32_t l, uint32_t lA, uint32_t d) { return byOpacity(d, overlayByte(b, l, lA), o); });
}

void plainDivide32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count, int32_t opacity) {
    auto o = static_cast<uint32_t>(opacity);
    layerRow(base, layer, destination, count,
             [o](uint32_t b, uint32_t l, uint32_t lA, uint32_t d) { return byOpacity(d, divideDodge(b, l, lA), o); });
}

const BlendKernels& plainBlendKernels() {
    // The initialisers are matched by position, so their order must follow the fields of
    // BlendKernels.
    static constexpr BlendKernels kernels{plainCrossFade32,    plainFadeOver32, plainFadeUnder32, plainMix32,
                                          plainMaskMix32, plainAdd32,      plainOverlay32,   plainDivide32};
    return kernels;
}

}  // namespace vela
