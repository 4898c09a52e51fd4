// Drawing a decoded picture or a BMP file into a frame at a position, clipped to the
// frame, copied or blended by the picture's alpha as p and q select.
#pragma once

#include <cstdint>
#include <span>

#include "frame/decoded_picture.h"
#include "frame/frame.h"

namespace vela {

// The frame area a placement drew: its two corners, for frameChanged.
struct DrawnArea {
    bool drawn = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

DrawnArea placeDecodedPicture(Frame& frame, int32_t x, int32_t y, const DecodedPicture& picture,
                              int32_t p, int32_t q);
// 8, 16, 24 and 32 bits per pixel in plain rows; other depths, compressed pixels
// (run-length, JPEG, PNG) and files too short for their rows draw nothing.
DrawnArea placeBmp(Frame& frame, int32_t x, int32_t y, std::span<const uint8_t> file, int32_t p, int32_t q);
// Why placeBmp refuses a file: BadHeader when it is shorter than its headers, CompressedBmp
// when its pixels are compressed, Truncated when its rows are missing; Complete otherwise
// (also for the depths it silently skips).
DecodeStatus bmpStatus(std::span<const uint8_t> file);

}  // namespace vela
