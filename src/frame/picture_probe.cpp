/*
 * Sorts a picture file by its first two bytes, then reads width, height and depth at the offsets
 * that kind uses, through one bounds-checked little-endian reader.
 */
#include "frame/picture_probe.h"

namespace vela {

namespace {

// The second letter of the F kinds is compared without its case bit.
constexpr uint8_t kCaseBit = 0x20;

}  // namespace

uint32_t headerField(std::span<const uint8_t> file, size_t offset, size_t byteCount) {
    if (file.size() < offset + byteCount) return 0;
    uint32_t value = 0;
    // Goes from the last byte down: bytes 0x34 0x12 give 0x12, then 0x1234.
    for (size_t i = byteCount; i-- > 0;) value = (value << 8) | file[offset + i];
    return value;
}

PictureKind pictureKind(std::span<const uint8_t> file) {
    if (file.size() < 2) return PictureKind::Unknown;
    if (file[0] == 'F') {
        // 'd' (0x64) folds to 'D' (0x44); the first letter must be a capital F.
        switch (file[1] & ~kCaseBit) {
            case 'D': return PictureKind::Fd;
            case 'E': return PictureKind::Fe;
            case 'C': return PictureKind::Fc;
            default: return PictureKind::Unknown;
        }
    }
    if (file[0] == '8' && file[1] == 'P') return PictureKind::EightP;
    if (file[0] == 'B' && file[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

PictureSize probePicture(std::span<const uint8_t> file) {
    switch (pictureKind(file)) {
        case PictureKind::Fd:
        case PictureKind::Fe:
        case PictureKind::Fc:
            return {static_cast<int32_t>(headerField(file, 4, 2)), static_cast<int32_t>(headerField(file, 6, 2)),
                    static_cast<int8_t>(headerField(file, 2, 1))};
        case PictureKind::EightP:
            return {static_cast<int32_t>(headerField(file, 2, 2)), static_cast<int32_t>(headerField(file, 4, 2)), 8};
        case PictureKind::Bmp:
        case PictureKind::Unknown:
            break;
    }
    // Unknown files are read at the BMP offsets too, so a size alone does not prove a known kind.
    // The casts keep the sign: height bytes FF FF FF FF give -1.
    return {static_cast<int32_t>(headerField(file, 18, 4)), static_cast<int32_t>(headerField(file, 22, 4)),
            static_cast<int16_t>(headerField(file, 28, 2))};
}

}  // namespace vela
