// The kind of a picture file, told by its first bytes, and the size its header gives.
#pragma once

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
// The size as the header gives it; fields a short file lacks read as 0.
PictureSize probePicture(std::span<const uint8_t> file);

}  // namespace vela
