// The nearest-pixel scaled copies zcopy and zblendcopy. The plain path walks the pixels one by
// one as the rules say; the fast path (two different 32-bit frames) makes the table of source
// columns once and moves whole rows with the row kernels, in bands of rows on several threads.
#include "frame/scaled_copies.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/row_bands.h"
#include "frame/scaled_geometry.h"
#include "frame/scaled_kernels.h"

namespace vela {

namespace {

bool isAlphaFrame(const Frame& frame) { return frame.depth == 32 && frame.hasAlpha; }

// An alpha source into a frame without an alpha channel is drawn with plotSkip, so that its
// transparent pixels leave the destination; every other pair of frames is copied.
bool drawsOver(const Frame& source, const Frame& destination) {
    return isAlphaFrame(source) && !isAlphaFrame(destination);
}

// The address of a source pixel, or none outside the source.
const uint8_t* sourcePixel(const Frame& source, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= source.width || y >= source.height) return nullptr;
    return rowPixel(source, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// The rectangles after mirroring and the offsets the copy visits.
struct ScaledCall {
    ScaledRects r;
    OffsetSpan columns;
    OffsetSpan rows;
    bool empty() const { return columns.empty() || rows.empty(); }
};

// zcopy clips at the source's edges, then at the destination's.
ScaledCall zcopyCall(const Frame& destination, FrameRect to, const Frame& source, FrameRect from) {
    ScaledCall call{mirroredRects(to, from), {}, {}};
    const ScaledRects& r = call.r;
    if (r.dw == 0 || r.dh == 0) return call;
    call.columns = insideFrameSide(sourceClippedOffsets(r.sx, r.sw, r.dw, source.width), r.dx, destination.width);
    call.rows = insideFrameSide(sourceClippedOffsets(r.sy, r.sh, r.dh, source.height), r.dy, destination.height);
    return call;
}

// zblendcopy clips at the destination's edges only.
ScaledCall destinationClippedCall(const Frame& destination, FrameRect to, FrameRect from) {
    ScaledCall call{mirroredRects(to, from), {}, {}};
    const ScaledRects& r = call.r;
    call.columns = insideFrameSide({0, r.dw}, r.dx, destination.width);
    call.rows = insideFrameSide({0, r.dh}, r.dy, destination.height);
    return call;
}

int64_t sourceRowOf(const ScaledCall& call, int64_t j) { return call.r.sy + j * call.r.sh / call.r.dh; }

// Calls visit(x, y, sourceX, sourceY) for every destination pixel of the call, rows upward and
// pixels left to right, with the source position stepped along each row.
template <class Visit>
void forEachSample(const ScaledCall& call, Visit visit) {
    for (int64_t j = call.rows.first; j < call.rows.end; ++j) {
        int64_t sourceY = sourceRowOf(call, j);
        SourceStepper sourceX(call.r.sx, call.r.sw, call.r.dw, call.columns.first);
        for (int64_t i = call.columns.first; i < call.columns.end; ++i, sourceX.step()) {
            visit(static_cast<int32_t>(call.r.dx + i), static_cast<int32_t>(call.r.dy + j), sourceX.position(),
                  sourceY);
        }
    }
}

void moveNearest(Frame& destination, int32_t x, int32_t y, const Frame& source, int64_t sourceX, int64_t sourceY,
                 bool over) {
    const uint8_t* from = sourcePixel(source, sourceX, sourceY);
    if (over) {
        if (from) plotSkip(destination, x, y, loadPixel32(from));
    } else if (source.depth == 8 && destination.depth == 8) {
        *rowPixel(destination, x, y) = from ? *from : 0;
    } else if (source.depth == 32 && destination.depth == 32) {
        storePixel32(rowPixel(destination, x, y), from ? loadPixel32(from) : 0);
    } else {
        putPixel(destination, x, y,
                 from ? pixelColour(source, static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY)) : 0);
    }
}

// The source column of every visited offset, -1 for columns outside the source.
std::vector<int32_t> sourceColumns(const ScaledCall& call, int32_t sourceWidth) {
    std::vector<int32_t> columns(static_cast<size_t>(call.columns.size()));
    SourceStepper sourceX(call.r.sx, call.r.sw, call.r.dw, call.columns.first);
    for (int32_t& column : columns) {
        int64_t x = sourceX.position();
        column = x >= 0 && x < sourceWidth ? static_cast<int32_t>(x) : -1;
        sourceX.step();
    }
    return columns;
}

// The fast form between two different 32-bit frames, the alpha bytes scaled by the opacity
// (0..255); false when it does not apply. A row that copies the same source row as the one
// above it copies that destination row instead.
bool scaledRows(Frame& destination, const Frame& source, const ScaledCall& call, uint32_t opacity) {
    const ScaledKernels* kernels = currentScaledKernels();
    if (!kernels || &source == &destination || source.depth != 32 || destination.depth != 32) return false;
    bool over = drawsOver(source, destination);
    auto move = [&](const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint8_t* to) {
        if (opacity == kFullOpacity) {
            (over ? kernels->gatherOver : kernels->gatherWords)(sourceRow, sampled, count, to);
        } else {
            (over ? kernels->fadeOver : kernels->fadeWords)(sourceRow, sampled, count, opacity, to);
        }
    };
    std::vector<int32_t> columns = sourceColumns(call, source.width);
    ColumnWindows windows = columnWindows(columns, nullptr, source.width);
    SampledColumns sampled{columns.data(), windows.starts.data(), windows.firstOffsets.data()};
    auto count = static_cast<int32_t>(columns.size());
    auto rowBytes = static_cast<size_t>(count) * 4;
    auto rows = static_cast<int32_t>(call.rows.size());
    forEachRowBand(rows, int64_t{count} * rows, [&](int32_t firstRow, int32_t endRow) {
        const uint8_t* previous = nullptr;
        int64_t previousSourceY = 0;
        for (int32_t row = firstRow; row < endRow; ++row) {
            int64_t j = call.rows.first + row;
            int64_t sourceY = sourceRowOf(call, j);
            uint8_t* to = rowPixel(destination, static_cast<int32_t>(call.r.dx + call.columns.first),
                                   static_cast<int32_t>(call.r.dy + j));
            bool inside = sourceY >= 0 && sourceY < source.height;
            if (!over && previous && sourceY == previousSourceY) {
                std::memcpy(to, previous, rowBytes);
            } else if (inside) {
                move(rowPixel(source, 0, static_cast<int32_t>(sourceY)), sampled, count, to);
            } else if (!over) {
                std::memset(to, 0, rowBytes);  // a row outside the source reads as 0
            }
            previous = to;
            previousSourceY = sourceY;
        }
    });
    return true;
}

bool prepareScaled(Frame& destination, Frame& source) {
    prepareRows(source);
    prepareRows(destination);
    return source.pixels && drawnInto(destination);
}

}  // namespace

void zcopy(Engine& engine, Frame& destination, FrameRect to, Frame& source, FrameRect from) {
    if (!prepareScaled(destination, source)) return;
    ScaledCall call = zcopyCall(destination, to, source, from);
    if (call.empty()) return;
    if (!scaledRows(destination, source, call, kFullOpacity)) {
        bool over = drawsOver(source, destination);
        forEachSample(call, [&](int32_t x, int32_t y, int64_t sourceX, int64_t sourceY) {
            moveNearest(destination, x, y, source, sourceX, sourceY, over);
        });
    }
    reportScaled(engine, destination, call.r);
}

void zblendcopy(Engine& engine, Frame& destination, FrameRect to, Frame& source, FrameRect from, int32_t opacity) {
    if (!prepareScaled(destination, source)) return;
    ScaledCall call = destinationClippedCall(destination, to, from);
    if (call.empty()) return;
    auto level = static_cast<uint32_t>(std::clamp(opacity, 0, kFullOpacity));
    if (!scaledRows(destination, source, call, level)) {
        bool over = drawsOver(source, destination);
        forEachSample(call, [&](int32_t x, int32_t y, int64_t sourceX, int64_t sourceY) {
            const uint8_t* inside = sourcePixel(source, sourceX, sourceY);
            uint32_t colour =
                inside ? pixelColour(source, static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY)) : 0;
            uint32_t faded = fadedWord(colour, level);
            if (over) {
                plotSkip(destination, x, y, faded);
            } else {
                putPixel(destination, x, y, faded);
            }
        });
    }
    reportScaled(engine, destination, call.r);
}

}  // namespace vela
