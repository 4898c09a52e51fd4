// A compressed picture (FD or FE) decoded into a plain array of 32-bit pixels 0xAARRGGBB in
// the frame's memory layout: array row 0 is the picture's bottom row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vela {

class PictureBitReader;

// How a decode ended. Anything but Complete leaves the pixels not reached at 0.
enum class DecodeStatus {
    Complete,
    Truncated,           // the stream ended before the last pixel
    ReferenceBeforeStart, // a prediction or displacement pointed before the first pixel
    BadHeader,           // too short for its header
    TooLarge,            // more pixels than any frame may hold; nothing is decoded
    BadCode,             // a step code, rank, gamma number or source the format cannot have
    CompressedBmp,       // a BMP whose pixels are compressed (run-length, JPEG, PNG), not plain rows
};

struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlphaPlane = false;    // the header depth is 32
    // Up to width × height entries and the decoder's slack beyond: the array grows as the
    // decode reaches further, so that a header claiming more pixels than its data fills
    // costs only what the data reaches. Entries beyond the array are 0, as unreached pixels are.
    std::vector<uint32_t> pixels;
    DecodeStatus status = DecodeStatus::Complete;
};

// The FD and FE header: kind, depth, width and height, then the bit stream.
constexpr size_t kCompressedHeaderSize = 16;
// Pixels the decoders allocate beyond width × height (narrow pictures' neighbours reach there).
constexpr size_t kDecodedSlack = 16;

// The reason for the error log, in code page 932 (empty for Complete).
const std::string& decodeStatusText(DecodeStatus status);

// The picture an FD or FE header describes, the first part of its array allocated and
// cleared; status BadHeader or TooLarge (and no array) when it cannot be decoded.
DecodedPicture startCompressedPicture(std::span<const uint8_t> file);

// Grows the array, cleared, to at least `needed` entries (never beyond width × height and
// the slack) and returns its start.
uint32_t* reachPixels(DecodedPicture& picture, int64_t needed);
// The index below which a step may write (and read the slack's few pixels beyond) without
// growing the array: the array less its slack, at most `count`.
inline int64_t reachedLimit(const DecodedPicture& picture, int64_t count) {
    return std::min(count, static_cast<int64_t>(picture.pixels.size()) - static_cast<int64_t>(kDecodedSlack));
}

// The alpha plane that ends a 32-bit picture's stream, read on from where the colour data
// ended: runs of one alpha byte over the array from index 0. Sets Truncated or BadCode
// when the stream fails.
void readAlphaPlane(PictureBitReader reader, DecodedPicture& picture);

// Copies `length` pixels from index `source` to index `index` one by one in increasing
// order, so that a source overlapping the run repeats its pattern. The caller has checked
// that both ranges lie in the array.
void copyRun(uint32_t* pixels, size_t index, size_t source, size_t length);


}  // namespace vela
