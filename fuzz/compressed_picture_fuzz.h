// The fuzzing of both compressed picture decoders: any bytes as a picture file (header and
// bit stream), decoded whole and cut in half, then placed into small frames at a position
// and with p and q taken from the header's unread bytes. The half stream must decode to a
// start of the same picture followed by pixels never reached (0, or beyond its shorter
// array), colour bits compared; nothing may read or write outside its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "frame/decoded_picture.h"
#include "frame/frame_store.h"
#include "frame/picture_placement.h"

namespace picture_fuzz {

// Larger pictures decode the same way, only slower; these are large enough for the array
// to grow from its first size.
constexpr int64_t kMaxFuzzPixels = int64_t{1} << 18;
constexpr uint32_t kColourBits = 0xFFFFFF;

// A pixel of the array, 0 beyond it (as a decode that stopped early leaves it).
inline uint32_t pixelAt(const vela::DecodedPicture& picture, size_t index) {
    return index < picture.pixels.size() ? picture.pixels[index] : 0;
}

inline void checkStartOfTheSame(const vela::DecodedPicture& part, const vela::DecodedPicture& whole) {
    size_t count = static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height);
    size_t index = 0;
    while (index < count && (pixelAt(part, index) & kColourBits) == (pixelAt(whole, index) & kColourBits)) ++index;
    for (; index < count; ++index) {
        if ((pixelAt(part, index) & kColourBits) != 0) std::abort();
    }
}

}  // namespace picture_fuzz

using PictureDecoder = vela::DecodedPicture (*)(std::span<const uint8_t>);

inline int fuzzCompressedPicture(PictureDecoder decode, const uint8_t* data, size_t size) {
    std::span<const uint8_t> file(data, size);
    if (size >= vela::kCompressedHeaderSize &&
        int64_t{data[4] | data[5] << 8} * int64_t{data[6] | data[7] << 8} > picture_fuzz::kMaxFuzzPixels) {
        return 0;
    }
    vela::DecodedPicture whole = decode(file);
    if (whole.status == vela::DecodeStatus::BadHeader || whole.status == vela::DecodeStatus::TooLarge) return 0;
    // The array never grows beyond the picture and its slack, and a whole decode reaches every pixel.
    size_t count = static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height);
    if (whole.pixels.size() > count + vela::kDecodedSlack) std::abort();
    if (whole.status == vela::DecodeStatus::Complete && whole.pixels.size() < count) std::abort();
    size_t streamSize = size - vela::kCompressedHeaderSize;
    vela::DecodedPicture part = decode(file.first(vela::kCompressedHeaderSize + streamSize / 2));
    picture_fuzz::checkStartOfTheSame(part, whole);

    auto x = static_cast<int32_t>(static_cast<int8_t>(data[8]));
    auto y = static_cast<int32_t>(static_cast<int8_t>(data[9]));
    int32_t p = data[10] & 1 ? 255 : 0;
    int32_t q = data[10] & 2 ? 255 : 0;
    for (int32_t depth : {32, 8}) {
        std::unique_ptr<vela::Frame> frame = vela::createFrame(40, 24, depth, 0);
        vela::placeDecodedPicture(*frame, x, y, whole, p, q);
    }
    return 0;
}
