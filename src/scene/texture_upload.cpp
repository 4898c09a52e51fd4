/*
 * Turns a frame's pixels into 32-bit texels and sends them to the device. uploadTexture drives the
 * work: when the frame has no texture it picks a size with textureSizeFor and creates one, then
 * frameTexels fills the caller's scratch buffer through texelOf and the device is given that
 * buffer. The size is kept in the frame, and later refills rely on it.
 */
#include "scene/texture_upload.h"

#include <algorithm>

namespace vela {

namespace {

constexpr uint32_t kOpaqueAlpha = 0xFF000000;
constexpr uint32_t kColourKey = 0xFF00FF00;  // pure green, opaque: the key of opaque frames

int32_t powerOfTwoAtLeast(int32_t size, int32_t limit) {
    int32_t power = 1;
    while (power < size && power < limit) power *= 2;
    // The loop can step past a limit that is no power of two: size 900 with limit 600 reaches 1024
    // and is cut to 600.
    return std::min(power, limit);
}

uint32_t opaqueTexel(uint32_t colour) {
    uint32_t texel = colour | kOpaqueAlpha;
    return texel == kColourKey ? 0 : texel;
}

uint32_t texelOf(const Frame& frame, int32_t x, int32_t y, int32_t offset) {
    const uint8_t* pixel = pixelAddress(frame, x, y);
    if (!pixel) return 0;
    // The mask keeps the sum within a byte: value 200 with offset 100 gives 300, so alpha 44.
    if (frame.depth == 8) return static_cast<uint32_t>((*pixel + offset) & 0xFF) << 24;
    if (frame.depth == 32) {
        uint32_t word = static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
                        static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[3]) << 24;
        return frame.hasAlpha ? word : opaqueTexel(word);
    }
    return opaqueTexel(frame.palette[*pixel]);
}

}  // namespace

TextureSize textureSizeFor(int32_t frameWidth, int32_t frameHeight, const platform::GpuCapabilities& device) {
    TextureSize size{powerOfTwoAtLeast(frameWidth, device.maxTextureWidth),
                     powerOfTwoAtLeast(frameHeight, device.maxTextureHeight)};
    if (device.squareOnly) size.width = size.height = std::max(size.width, size.height);
    return size;
}

void frameTexels(Frame& frame, TextureSize size, int32_t offset, std::vector<uint32_t>& texels) {
    texels.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height), 0);
    // One short axis is enough to sample both: a 300x100 frame in a 256x128 texture takes row j
    // from 100 * j / 128, so it is stretched over the full height.
    bool resampled = size.width < frame.width || size.height < frame.height;
    for (int32_t j = 0; j < size.height; ++j) {
        uint32_t* row = texels.data() + static_cast<size_t>(j) * static_cast<size_t>(size.width);
        if (!resampled) {
            if (j >= frame.height) break;
            for (int32_t i = 0; i < frame.width; ++i) row[i] = texelOf(frame, i, j, offset);
            continue;
        }
        auto y = static_cast<int32_t>(static_cast<int64_t>(frame.height) * j / size.height);
        for (int32_t i = 0; i < size.width; ++i) {
            auto x = static_cast<int32_t>(static_cast<int64_t>(frame.width) * i / size.width);
            row[i] = texelOf(frame, x, y, offset);
        }
    }
}

void uploadTexture(platform::GpuScene& device, Frame& frame, int32_t offset, std::vector<uint32_t>& scratch) {
    if (!frame.texture) {
        TextureSize size = textureSizeFor(frame.width, frame.height, device.capabilities());
        frame.texWidth = size.width;
        frame.texHeight = size.height;
        frame.texture = device.createTexture(size.width, size.height);
        if (!frame.texture) return;
    }
    prepareRows(frame);
    frameTexels(frame, TextureSize{frame.texWidth, frame.texHeight}, offset, scratch);
    // A failed upload returns before the flag is touched, so a frame marked as changed stays
    // marked.
    if (!device.upload(*frame.texture, scratch.data())) return;
    frame.changed = offset != 0 ? 1 : 0;
}

}  // namespace vela
