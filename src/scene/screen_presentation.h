// How the composed screen reaches the display: GDI shows the screen image as it is;
// DirectDraw converts the box into its back surface in the display's pixel format first.
#pragma once

#include <cstdint>

#include "engine.h"
#include "scene/screen_update.h"

namespace vela {

// The presenter of the back end in use.
ScreenPresenter displayPresenter(Engine& engine);

// Converts `box` of the screen image into the surface (rows top-down, `pitch` bytes apart) in
// `format`: 16 bits by their masks, 24 bits as blue, green, red bytes, 32 bits unchanged;
// other depths are not written.
void convertToSurface(const Frame& screen, const DirtyBox& box, const platform::PixelFormat& format,
                      uint8_t* surface, int32_t pitch);

}  // namespace vela
