// The frame: an off-screen image that scripts create, load pictures into, draw into and
// show through sprites. Rows are stored bottom-up without padding: image row 0 (the top)
// is the last row in memory. A 32-bit pixel is the little-endian word 0xAARRGGBB.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory_budget.h"
#include "platform/gpu_scene.h"

namespace vela {

// The creation mode that keeps a picture's own format (its depth; for 32 bits an alpha
// channel). Every other mode selects the screen's format.
constexpr int32_t kModeImage = 2;

// The colour layout of every frame: the three channel masks (the shifts are all 0).
constexpr uint32_t kFrameRedMask = 0xFF0000;
constexpr uint32_t kFrameGreenMask = 0xFF00;
constexpr uint32_t kFrameBlueMask = 0xFF;

// The pixel array's alignment, for the 16-byte moves of the block copies.
constexpr size_t kPixelAlignment = 16;

struct Frame {
    uint8_t* pixels = nullptr;         // first pixel byte, kPixelAlignment-aligned in block
    std::unique_ptr<uint8_t[]> block;  // the memory that holds the pixel array
    MemoryHold pixelsHeld;             // the block, counted against the engine's budget
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 32;  // bits per pixel; the pixel operations handle 32 and 8
    // Colours 0x00RRGGBB by which 8-bit pixels are read as colours: the grey ramp
    // 0x010101 × index from creation on (no command changes it).
    std::array<uint32_t, 256> palette{};
    int32_t changed = 0;   // 1 when the pixels changed since the display last took them
    int32_t kind = 0;      // 0 memory image only; 2 also mirrored in a display texture
    // The Direct3D back end's texture of the frame (none until first shown) and its size.
    std::unique_ptr<platform::GpuTexture> texture;
    int32_t texWidth = 0, texHeight = 0;
    int32_t hasAlpha = 0;  // 1 when the top byte of every 32-bit pixel is an alpha value
    // Background picture loads into this frame not yet finished; busy while not 0. Raised
    // on the script thread, lowered by the loader thread when its writes are done.
    std::atomic<int32_t> pendingLoads = 0;
    // Row-walk fields (prepareRows): pixel (x, y) is at firstRow + y × rowStep + x × pixelBytes.
    uint8_t* firstRow = nullptr;
    int32_t rowStep = 0;
    int32_t pixelBytes = 0;
};

// Bytes per pixel as the pixel operations count them (the division truncates).
inline int32_t bytesPerPixel(const Frame& frame) { return frame.depth / 8; }

// The clipping pixel lookup: none outside the frame, else the address of pixel (x, y).
inline uint8_t* pixelAddress(const Frame& frame, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height || !frame.pixels) return nullptr;
    size_t index = static_cast<size_t>(frame.height - 1 - y) * static_cast<size_t>(frame.width) +
                   static_cast<size_t>(x);
    return frame.pixels + index * static_cast<size_t>(bytesPerPixel(frame));
}

// Fills the row-walk fields before a pixel operation walks the frame row by row.
inline int32_t prepareRows(Frame& frame) {
    frame.pixelBytes = bytesPerPixel(frame);
    frame.rowStep = -(frame.width * frame.depth / 8);
    frame.firstRow = frame.height > 0 && frame.pixels
                         ? frame.pixels + static_cast<ptrdiff_t>(frame.height - 1) * -frame.rowStep
                         : frame.pixels;
    return 1;
}

// The address of pixel (x, y) through the row-walk fields; the caller has clipped.
inline uint8_t* rowPixel(const Frame& frame, int32_t x, int32_t y) {
    return frame.firstRow + static_cast<ptrdiff_t>(y) * frame.rowStep +
           static_cast<ptrdiff_t>(x) * frame.pixelBytes;
}

}  // namespace vela
