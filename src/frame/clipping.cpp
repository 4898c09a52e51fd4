/*
 * Trims the rectangles of pixel operations to their frames and passes on the corners of what was
 * drawn. Both clipping functions work on local copies and store them back only when some area is
 * left. A caller must therefore stop on false, since the rectangle then still holds its unclipped
 * values.
 */
#include "frame/clipping.h"

#include <algorithm>

#include "scene/frame_changed.h"

namespace vela {

// Both rules work in 64 bits, so that no argument can overflow them; a rectangle that is
// left is inside its frames, so its values fit 32 bits again.

bool clipToFrame(const Frame& frame, FrameRect& rect) {
    int64_t x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // An x at or past the right edge makes this zero or negative, which the test below rejects.
    w = std::min<int64_t>(w, frame.width - x);
    h = std::min<int64_t>(h, frame.height - y);
    if (w <= 0 || h <= 0) return false;
    rect = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

bool clipCopy(const Frame& source, const Frame& destination, CopyRect& rect) {
    int64_t sx = rect.sx, sy = rect.sy, dx = rect.dx, dy = rect.dy, w = rect.w, h = rect.h;
    if (dx < 0) {
        // Cutting the left of the destination moves the source corner equally: dx = −2, sx = −5, w
        // = 20 become 0, −3, 18.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (sx < 0) {
        // Continuing that example, dx becomes 3, sx 0 and w 15. This can only raise dx, so the
        // destination side needs no second check.
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min({w, destination.width - dx, source.width - sx});
    h = std::min({h, destination.height - dy, source.height - sy});
    if (w <= 0 || h <= 0) return false;
    auto narrow = [](int64_t value) { return static_cast<int32_t>(value); };
    rect = {narrow(sx), narrow(sy), narrow(dx), narrow(dy), narrow(w), narrow(h)};
    return true;
}

void reportDrawn(Engine& engine, Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h) {
    frameChanged(engine, frame, x, y);
    frameChanged(engine, frame, x + w, y + h);
}

}  // namespace vela
