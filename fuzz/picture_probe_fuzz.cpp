// libFuzzer target: any bytes as a picture file whose kind and size are probed; the probe
// reads only the header fields the file holds and agrees with the decoders on the size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "frame/decoded_picture.h"
#include "frame/picture_probe.h"

namespace {
constexpr int64_t kMaxCheckedPixels = int64_t{1} << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> file(data, size);
    vela::PictureKind kind = vela::pictureKind(file);
    vela::PictureSize probed = vela::probePicture(file);
    bool compressed = kind == vela::PictureKind::Fd || kind == vela::PictureKind::Fe;
    // The decoders' header reading, for pictures small enough to allocate quickly.
    if (compressed && size >= vela::kCompressedHeaderSize && int64_t{probed.width} * probed.height <= kMaxCheckedPixels) {
        vela::DecodedPicture header = vela::startCompressedPicture(file);
        if (header.width != probed.width || header.height != probed.height || header.hasAlphaPlane != (probed.depth == 32)) {
            std::abort();
        }
    }
    if ((compressed || kind == vela::PictureKind::EightP) && (probed.width < 0 || probed.height < 0)) std::abort();
    return 0;
}
