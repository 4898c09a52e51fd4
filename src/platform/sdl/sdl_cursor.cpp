/*
 * Shows, shapes, moves and locates the mouse pointer through SDL. setShape gets its cursor from
 * cursorFor, which makes each shape when first asked for and keeps it in cursors_ until the
 * destructor frees it. moveTo and position go through the window object to convert between game
 * and window coordinates, and both allow for there being no SDL window.
 */
#include "platform/sdl/sdl_cursor.h"

#include <optional>
#include <vector>

#include "platform/resource_pictures.h"

namespace vela::platform {

namespace {

constexpr int32_t kCursorMagnification = 2;  // the pictures are drawn small; today's cursors are larger

SDL_Cursor* pictureCursor(const ResourcePicture& picture) {
    int32_t width = picture.width * kCursorMagnification;
    int32_t height = picture.height * kCursorMagnification;
    std::vector<uint32_t> magnified(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Each source pixel fills a block of 2×2: column 3, row 5 is taken from column 1, row
            // 2.
            magnified[static_cast<size_t>(y * width + x)] =
                picture.argb[static_cast<size_t>((y / kCursorMagnification) * picture.width + x / kCursorMagnification)];
        }
    }
    // The surface uses the vector's memory without copying it, so magnified must live until the
    // surface is freed. The pitch is in bytes, four to a pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(magnified.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // The hotspot grows with the picture: (5, 3) becomes (10, 6).
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotspotX * kCursorMagnification,
                                               picture.hotspotY * kCursorMagnification);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

SdlCursor::~SdlCursor() {
    for (SDL_Cursor* cursor : cursors_) {
        if (cursor) SDL_FreeCursor(cursor);
    }
}

SDL_Cursor* SdlCursor::cursorFor(int32_t shape) {
    // A reference, so the assignments below fill the array. A cursor that could not be made stays
    // null and is tried again at the next call. The index is not checked here; setShape does that
    // first.
    SDL_Cursor*& cursor = cursors_[static_cast<size_t>(shape)];
    if (cursor) return cursor;
    if (shape == 0) {
        cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    } else if (shape == 1) {
        cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    } else if (std::optional<ResourcePicture> picture = resourcePicture(kCursorPictures[shape - 2])) {
        // Shapes 0 and 1 are system cursors, so shape 3 uses entry 1 of kCursorPictures.
        cursor = pictureCursor(*picture);
    }
    return cursor;
}

// SDL shows and hides the cursor only over its own windows, which is the rule of the game
// window's client area; boxes and other windows keep theirs.
void SdlCursor::setVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlCursor::setShape(int32_t shape) {
    if (shape < 0 || shape >= kCursorShapes) return;
    // When no cursor can be made, the previous one stays in place.
    if (SDL_Cursor* cursor = cursorFor(shape)) SDL_SetCursor(cursor);
}

void SdlCursor::moveTo(int32_t x, int32_t y) {
    int32_t windowX = 0, windowY = 0;
    window_.windowPointOf(x, y, windowX, windowY);
    if (window_.sdlWindow()) SDL_WarpMouseInWindow(window_.sdlWindow(), windowX, windowY);
}

// The desktop position less the client area's place on the desktop.
bool SdlCursor::position(int32_t& x, int32_t& y) {
    SDL_Window* window = window_.sdlWindow();
    // Without a window x and y are left as they were.
    if (!window) return false;
    int desktopX = 0, desktopY = 0, windowLeft = 0, windowTop = 0;
    SDL_GetGlobalMouseState(&desktopX, &desktopY);
    SDL_GetWindowPosition(window, &windowLeft, &windowTop);
    window_.gamePointOf(desktopX - windowLeft, desktopY - windowTop, x, y);
    return true;
}

}  // namespace vela::platform
