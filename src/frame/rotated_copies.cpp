// The rotated and scaled copy. Every destination pixel (dx + c, dy + r) of the rectangle
// samples the source at (u, v), in 1/2048 pixel:
//   u = A − tdiv(2048·S·r − S·Dy, 2048) − tdiv(C·Dx, 2048) + c·C
//   v = B + tdiv(2048·C·r − C·Dy, 2048) − tdiv(S·Dx, 2048) + c·S
// with S and C the sine and cosine of −angle scaled by the source-to-destination size,
// (Dx, Dy) the destination centre from (dx, dy) and (A, B) the source centre. Each row's
// start is worked out exactly; along the row only the columns whose position lies in the
// sampling window (some neighbour inside the source) are mixed, the others are 0.
#include "frame/rotated_copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/clipping.h"
#include "frame/pixel_routines.h"
#include "frame/rotated_bilinear.h"
#include "frame/rotated_fixed_point.h"
#include "frame/row_bands.h"
#include "scene/frame_changed.h"
#include "script/crt.h"

namespace vela {

namespace {

constexpr int64_t kOne = kRotatedOne;
constexpr int32_t kFractionMask = kRotatedOne - 1;

struct Rotation {
    WideInt sine = 0, cosine = 0;      // S, C: source steps per destination pixel
    WideInt centreX = 0, centreY = 0;  // Dx, Dy: from the destination corner
    WideInt sourceX = 0, sourceY = 0;  // A, B
};

// The centres as the original computation gives them: the true centres when both corners
// are (0, 0); for other corners Dx = tdiv((dx + dw)·2048, 2) − dx·2048 and A = 1024·(sw − sx).
Rotation rotation(int32_t dx, int32_t dy, int32_t dw, int32_t dh, float sx, float sy, float sw, float sh, float angle) {
    auto sine = static_cast<float>(std::sin(-static_cast<double>(angle)));
    auto cosine = static_cast<float>(std::cos(-static_cast<double>(angle)));
    Rotation turn;
    turn.sine = crtFloatToInt(static_cast<double>(sine) * sw / dw * kOne);
    turn.cosine = crtFloatToInt(static_cast<double>(cosine) * sh / dh * kOne);
    turn.centreX = (WideInt{dx} + dw) * kOne / 2 - WideInt{dx} * kOne;
    turn.centreY = (WideInt{dy} + dh) * kOne / 2 - WideInt{dy} * kOne;
    turn.sourceX = crtFloatToInt(kOne / 2 * (static_cast<double>(sw) - sx));
    turn.sourceY = crtFloatToInt(kOne / 2 * (static_cast<double>(sh) - sy));
    return turn;
}

struct Position {
    WideInt u = 0, v = 0;
};

// The source position of column 0 of row r.
Position rowStart(const Rotation& turn, int64_t r) {
    return {
        turn.sourceX - (kOne * turn.sine * r - turn.sine * turn.centreY) / kOne - turn.cosine * turn.centreX / kOne,
        turn.sourceY + (kOne * turn.cosine * r - turn.cosine * turn.centreY) / kOne - turn.sine * turn.centreX / kOne};
}

// Pairs that are not both 32-bit: the neighbours through pixelColour, mixed in 1/2048 pixel,
// the colour (alpha 0) drawn with plotBlend.
void mixOtherDepths(const Frame& source, const BilinearRun& run, Frame& destination, int32_t x, int32_t y) {
    int64_t u = run.u, v = run.v;
    for (int32_t k = 0; k < run.count; ++k, u += run.du, v += run.dv) {
        auto iu = static_cast<int32_t>(u >> kRotatedFractionBits), iv = static_cast<int32_t>(v >> kRotatedFractionBits);
        int32_t fx = static_cast<int32_t>(u) & kFractionMask, fy = static_cast<int32_t>(v) & kFractionMask;
        uint32_t p00 = pixelColour(source, iu, iv), p10 = pixelColour(source, iu + 1, iv);
        uint32_t p01 = pixelColour(source, iu, iv + 1), p11 = pixelColour(source, iu + 1, iv + 1);
        uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            auto byteOf = [&](uint32_t colour) { return static_cast<int32_t>(channel(colour, shift)); };
            int32_t top = (byteOf(p00) * (kRotatedOne - fx) + byteOf(p10) * fx) >> kRotatedFractionBits;
            int32_t bottom = (byteOf(p01) * (kRotatedOne - fx) + byteOf(p11) * fx) >> kRotatedFractionBits;
            mixed |= static_cast<uint32_t>(top + (((bottom - top) * fy) >> kRotatedFractionBits)) << shift;
        }
        plotBlend(destination, x + k, y, mixed);
    }
}

struct RotatedCopy {
    Frame& destination;
    const Frame& source;
    Rotation turn;
    int32_t dx = 0, dy = 0;
    StepRange columns;  // the columns c inside the destination
    BilinearRowKernel kernel = nullptr;

    void drawRow(int64_t r) const {
        Position start = rowStart(turn, r);
        StepRange live =
            intersection(stepsWithin(start.u, turn.cosine, -kOne, WideInt{source.width} * kOne - 1, columns),
                         stepsWithin(start.v, turn.sine, -kOne, WideInt{source.height} * kOne - 1, columns));
        auto y = static_cast<int32_t>(dy + r);
        clear(columns.first, live.first, y);
        if (!live.empty()) {
            // In the window the positions fit 32 bits.
            BilinearRun run{static_cast<int32_t>(start.u + turn.cosine * live.first),
                            static_cast<int32_t>(start.v + turn.sine * live.first), static_cast<int32_t>(turn.cosine),
                            static_cast<int32_t>(turn.sine), static_cast<int32_t>(live.end - live.first)};
            auto x = static_cast<int32_t>(dx + live.first);
            if (kernel) {
                kernel(source, run, rowPixel(destination, x, y));
            } else {
                mixOtherDepths(source, run, destination, x, y);
            }
        }
        clear(live.end, columns.end, y);
    }

    // Columns whose four neighbours all lie outside the source mix to 0.
    void clear(int64_t first, int64_t end, int32_t y) const {
        if (first >= end) return;
        std::memset(rowPixel(destination, static_cast<int32_t>(dx + first), y), 0,
                    static_cast<size_t>(end - first) * static_cast<size_t>(destination.pixelBytes));
    }
};

}  // namespace

void copyrot(Engine& engine, Frame& destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, Frame& source,
             float sx, float sy, float sw, float sh, float angle) {
    prepareRows(source);
    prepareRows(destination);
    // A size of 0 would divide by 0 and a negative one has no pixels.
    if (!source.pixels || !drawnInto(destination) || dw <= 0 || dh <= 0) return;
    bool bothWords = source.depth == 32 && destination.depth == 32;
    bool oneFrame = &source == &destination;
    RotatedCopy rotated{destination,
                        source,
                        rotation(dx, dy, dw, dh, sx, sy, sw, sh, angle),
                        dx,
                        dy,
                        {std::max<int64_t>(0, -int64_t{dx}), std::min<int64_t>(dw, int64_t{destination.width} - dx)},
                        !bothWords ? nullptr
                        : oneFrame ? plainBilinearRow32
                                   : bilinearRow32(pixelPath())};
    StepRange rows{std::max<int64_t>(0, -int64_t{dy}), std::min<int64_t>(dh, int64_t{destination.height} - dy)};
    if (!rows.empty() && !rotated.columns.empty()) {
        auto drawRows = [&](int32_t first, int32_t end) {
            for (int32_t row = first; row < end; ++row) rotated.drawRow(rows.first + row);
        };
        auto rowCount = static_cast<int32_t>(rows.end - rows.first);
        if (oneFrame) {
            drawRows(0, rowCount);  // rows in order: a copy within one frame reads what it wrote
        } else {
            forEachRowBand(rowCount, int64_t{rowCount} * (rotated.columns.end - rotated.columns.first), drawRows);
        }
    }
    frameChanged(engine, destination, dx, dy);
    frameChanged(engine, destination, wrappingSum(dx, dw), wrappingSum(dy, dh));
}

}  // namespace vela
