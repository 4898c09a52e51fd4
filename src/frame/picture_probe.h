// The kind of a picture file, told by its first bytes, and the size its header gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vela {

enum class PictureKind { Fd, Fe, Fc, EightP, Bmp, Unknown };

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
};

PictureKind pictureKind(std::span<const uint8_t> file);
// The little-endian header field of `byteCount` bytes (1 to 4) at `offset`, or 0 when the
// file ends before it.
uint32_t headerField(std::span<const uint8_t> file, size_t offset, size_t byteCount);
// The size as the header gives it; fields a short file lacks read as 0.
PictureSize probePicture(std::span<const uint8_t> file);

}  // namespace vela
