/*
 * Carries the changed box of the composed screen to the display, directly or through a back
 * surface in the display's own pixel format. The presenter chooses the path anew at each call from
 * engine.scene.display, so it stays valid across mode switches. It holds the engine by reference
 * and must not outlive it. Only the box is converted, and the rest of the back surface keeps what
 * earlier calls wrote.
 */
#include "scene/screen_presentation.h"

#include <bit>
#include <cstring>

#include "frame/frame.h"

namespace vela {

namespace {

// One 8-bit channel moved so that its top bit meets the top bit of its mask, then masked.
uint16_t placeChannel(uint32_t channel, uint32_t mask) {
    if (mask == 0) return 0;
    // For mask 0x07E0 the top bit is 10, so 0xFF moves left by 3 to 0x7F8 and is masked to 0x07E0.
    // For 0x001F it is 4, so 0xFF moves right by 3 to 0x1F.
    int top = 31 - std::countl_zero(mask);
    uint32_t placed = top >= 7 ? channel << (top - 7) : channel >> (7 - top);
    return static_cast<uint16_t>(placed & mask);
}

uint16_t toSixteenBits(uint32_t p, const platform::PixelFormat& format) {
    // The two common layouts take fixed shifts that give the same result as placeChannel. Here
    // 0x00FF8040 becomes 0xF800 + 0x0400 + 0x0008 = 0xFC08; adding works because the masks do not
    // overlap.
    if (format.redMask == 0xF800 && format.greenMask == 0x07E0 && format.blueMask == 0x001F) {
        return static_cast<uint16_t>(((p >> 8) & 0xF800) + ((p >> 5) & 0x07E0) + ((p >> 3) & 0x001F));
    }
    if (format.redMask == 0x7C00 && format.greenMask == 0x03E0 && format.blueMask == 0x001F) {
        return static_cast<uint16_t>(((p >> 9) & 0x7C00) + ((p >> 6) & 0x03E0) + ((p >> 3) & 0x001F));
    }
    return static_cast<uint16_t>(placeChannel((p >> 16) & 0xFF, format.redMask) |
                                 placeChannel((p >> 8) & 0xFF, format.greenMask) |
                                 placeChannel(p & 0xFF, format.blueMask));
}

}  // namespace

void convertToSurface(const Frame& screen, const DirtyBox& box, const platform::PixelFormat& format,
                      uint8_t* surface, int32_t pitch) {
    // Both edges of the box are inclusive and nothing is clipped here: the box must lie inside the
    // screen and the surface, as presentScreen ensures by clamping it.
    for (int32_t y = box.minY; y <= box.maxY; ++y) {
        const uint32_t* source = reinterpret_cast<const uint32_t*>(pixelAddress(screen, 0, y));
        uint8_t* out = surface + static_cast<ptrdiff_t>(y) * pitch;
        switch (format.bitsPerPixel) {
            case 16:
                for (int32_t x = box.minX; x <= box.maxX; ++x) {
                    uint16_t pixel = toSixteenBits(source[x], format);
                    // Copied as bytes, because the surface is a byte buffer and need not be
                    // aligned for 16-bit writes.
                    std::memcpy(out + x * 2, &pixel, 2);
                }
                break;
            case 24:
                for (int32_t x = box.minX; x <= box.maxX; ++x) {
                    out[x * 3] = static_cast<uint8_t>(source[x]);
                    out[x * 3 + 1] = static_cast<uint8_t>(source[x] >> 8);
                    out[x * 3 + 2] = static_cast<uint8_t>(source[x] >> 16);
                }
                break;
            case 32:
                // The one is added because maxX is inclusive: columns 10 to 12 are three pixels,
                // 12 bytes.
                std::memcpy(out + box.minX * 4, source + box.minX, static_cast<size_t>(box.maxX - box.minX + 1) * 4);
                break;
            default: return;
        }
    }
}

ScreenPresenter displayPresenter(Engine& engine) {
    return [&engine](const Frame& screen, const DirtyBox& box) {
        platform::ScreenRect rect{box.minX, box.minY, box.maxX, box.maxY};
        DisplayState& display = engine.scene.display;
        if (backEnd(display) == BackEnd::DirectDraw) {
            // Between releaseSurfaces and createSurfaces there is no buffer to convert into, so
            // the call shows nothing.
            if (!display.surfacesExist) return;
            convertToSurface(screen, box, display.surfaceFormat, display.backSurface.data(), display.surfacePitch);
            // The whole surface is passed with the screen's full size, and rect tells which part
            // of it has changed.
            engine.platform.display().presentSurface(display.backSurface.data(), display.surfacePitch, screen.width,
                                                     screen.height, rect);
            return;
        }
        engine.platform.display().present(reinterpret_cast<const uint32_t*>(screen.pixels), screen.width,
                                          screen.height, rect);
    };
}

}  // namespace vela
