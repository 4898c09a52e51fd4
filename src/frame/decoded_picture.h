// A compressed picture (FD or FE) decoded into a plain array of 32-bit pixels 0xAARRGGBB in
// the frame's memory layout: array row 0 is the picture's bottom row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vela {

// How a decode ended. Anything but Complete leaves the pixels not reached at 0.
enum class DecodeStatus {
    Complete,
    Truncated,           // the stream ended before the last pixel
    ReferenceBeforeStart, // a prediction or displacement pointed before the first pixel
    BadHeader,           // too short for its header
};

struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlphaPlane = false;    // the header depth is 32
    std::vector<uint32_t> pixels;  // width × height entries (and the decoder's slack beyond)
    DecodeStatus status = DecodeStatus::Complete;
};

// The reason for the error log, in code page 932 (empty for Complete).
const std::string& decodeStatusText(DecodeStatus status);

}  // namespace vela
