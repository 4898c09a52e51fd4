// The fuzzing of both compressed picture decoders: any bytes as a picture file (header and
// bit stream), decoded whole and cut in half, then placed into small frames at a position
// and with p and q taken from the header's unread bytes. The half stream must decode to a
// start of the same picture followed by pixels never reached (0), colour bits compared;
// nothing may read or write outside its data.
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

// Larger pictures decode the same way, only slower.
constexpr int64_t kMaxFuzzPixels = int64_t{1} << 16;
constexpr uint32_t kColourBits = 0xFFFFFF;

inline void checkStartOfTheSame(const vela::DecodedPicture& part, const vela::DecodedPicture& whole) {
    if (part.pixels.size() != whole.pixels.size()) std::abort();
    size_t index = 0;
    while (index < part.pixels.size() && (part.pixels[index] & kColourBits) == (whole.pixels[index] & kColourBits)) {
        ++index;
    }
    for (; index < part.pixels.size(); ++index) {
        if ((part.pixels[index] & kColourBits) != 0) std::abort();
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
    if (whole.pixels.size() != static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height) + vela::kDecodedSlack) {
        std::abort();
    }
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
