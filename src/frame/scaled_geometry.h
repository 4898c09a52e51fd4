// The geometry the scaled copies share: the turning over of negative destination sizes, the
// range of offsets a copy visits, and the source position stepped by remainder arithmetic.
// Everything is 64-bit, and the few products that can pass that 128-bit, so that no size or
// position a script gives can overflow.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/clipping.h"
#include "frame/wide_int.h"
#include "scene/frame_changed.h"

namespace vela {

// The two rectangles of a scaled copy after mirroring: dw and dh are not negative.
struct ScaledRects {
    int64_t dx = 0, dy = 0, dw = 0, dh = 0;
    int64_t sx = 0, sy = 0, sw = 0, sh = 0;
};

// A negative destination width moves the destination corner to the other side and walks the
// source from its far side (sx + sw) backwards; heights alike.
inline ScaledRects mirroredRects(const FrameRect& to, const FrameRect& from) {
    ScaledRects r{to.x, to.y, to.w, to.h, from.x, from.y, from.w, from.h};
    if (r.dw < 0) {
        r.dx += r.dw;
        r.sx += r.sw;
        r.dw = -r.dw;
        r.sw = -r.sw;
    }
    if (r.dh < 0) {
        r.dy += r.dh;
        r.sy += r.sh;
        r.dh = -r.dh;
        r.sh = -r.sh;
    }
    return r;
}

// The offsets [first, end) of a rectangle's columns (or rows) that an operation visits.
struct OffsetSpan {
    int64_t first = 0;
    int64_t end = 0;
    bool empty() const { return first >= end; }
    int64_t size() const { return empty() ? 0 : end - first; }
};

// Limits a span of offsets to those whose position d + i lies in a frame side of `frameSize`
// pixels.
inline OffsetSpan insideFrameSide(OffsetSpan span, int64_t d, int64_t frameSize) {
    span.first = std::max(span.first, -d);
    span.end = std::min(span.end, frameSize - d);
    return span;
}

// The source clip of the nearest-pixel copy: the first offset whose source position is not
// negative and the end where it reaches the frame's far side, for a source stepping sSize
// pixels over dSize (dSize > 0). A source size of 0 samples column s at every offset. The
// span never leaves [0, dSize), which only matters for a backward (negative) source size.
// Mirrored positions and sizes reach 2^32, so the products are taken in 128 bits.
inline OffsetSpan sourceClippedOffsets(int64_t s, int64_t sSize, int64_t dSize, int64_t frameSize) {
    OffsetSpan span{0, dSize};
    if (sSize == 0) {
        if (s < 0 || s >= frameSize) span.end = 0;
        return span;
    }
    WideInt first = 0, end = dSize;
    if (s < 0) first = (WideInt{sSize} - WideInt{dSize} * s - 1) / sSize;
    if (s + sSize >= frameSize) end = (WideInt{frameSize} - s) * dSize / sSize;
    span.first = static_cast<int64_t>(std::clamp<WideInt>(first, 0, dSize));
    span.end = static_cast<int64_t>(std::clamp<WideInt>(end, 0, dSize));
    return span;
}

inline int64_t floorDivide(int64_t a, int64_t b) {
    int64_t quotient = a / b;
    return quotient * b != a && (a < 0) != (b < 0) ? quotient - 1 : quotient;
}

// The source position of the offsets first, first + 1, ... of a copy that shows sSize source
// pixels over dSize destination pixels (dSize > 0): s + tdiv(first × sSize, dSize) with the
// remainder (first × sSize) mod dSize at the first offset; each step adds sSize to the
// remainder and carries whole pixels while it is negative or reaches dSize. The step is split
// once into whole pixels and a remainder below dSize, so one carry per step is enough.
class SourceStepper {
public:
    SourceStepper(int64_t s, int64_t sSize, int64_t dSize, int64_t first)
        : position_(s + first * sSize / dSize),
          remainder_(first * sSize % dSize),
          wholeStep_(floorDivide(sSize, dSize)),
          remainderStep_(sSize - wholeStep_ * dSize),
          dSize_(dSize) {}

    int64_t position() const { return position_; }

    void step() {
        position_ += wholeStep_;
        remainder_ += remainderStep_;
        if (remainder_ < 0) {
            --position_;
            remainder_ += dSize_;
        } else if (remainder_ >= dSize_) {
            ++position_;
            remainder_ -= dSize_;
        }
    }

private:
    int64_t position_;
    int64_t remainder_;
    int64_t wholeStep_;
    int64_t remainderStep_;
    int64_t dSize_;
};

// A 64-bit coordinate as frameChanged takes it: points far outside are kept at the 32-bit ends.
inline int32_t reportCoordinate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Reports the destination rectangle (after mirroring) by its corners (dx, dy), (dx + dw, dy + dh).
inline void reportScaled(Engine& engine, Frame& destination, const ScaledRects& r) {
    frameChanged(engine, destination, reportCoordinate(r.dx), reportCoordinate(r.dy));
    frameChanged(engine, destination, reportCoordinate(r.dx + r.dw), reportCoordinate(r.dy + r.dh));
}

}  // namespace vela
