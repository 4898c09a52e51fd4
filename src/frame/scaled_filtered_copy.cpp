// The filtered scaled copy hzcopy. Magnifying (source narrower than the destination), each
// destination pixel mixes its four nearest source pixels in squared colour space; reducing,
// it averages the squares of the source pixels its area covers, weighted by overlap. The
// plain path works pixel by pixel; the fast path (two different 32-bit frames) makes the
// tables of source columns and weights once per call and runs bands of rows on several threads.
#include <algorithm>
#include <array>
#include <vector>

#include "frame/pixel_path.h"
#include "frame/pixel_routines.h"
#include "frame/row_bands.h"
#include "frame/scaled_copies.h"
#include "frame/scaled_geometry.h"
#include "frame/scaled_kernels.h"
#include "frame/scaled_mix.h"
#include "frame/square_root.h"

namespace vela {

namespace {

// A fraction of 1 in the magnifying mix.
constexpr int64_t kFractionOne = 256;
// The vertical weights of the reducing path are fractions of a destination pixel's height in
// this unit; along a row the weights are exact overlaps in 1/dw of a source column.
constexpr int kRowWeightBits = 16;
constexpr int64_t kFullRowWeight = int64_t{1} << kRowWeightBits;

// ---- Magnifying ----

// The source pixel at (x, y): at a 32-bit destination positions beyond the source's edges take
// the nearest edge pixel; at an 8-bit one they read as 0.
uint32_t neighbour(const Frame& source, int64_t x, int64_t y, bool repeatEdges) {
    if (repeatEdges) {
        x = std::clamp<int64_t>(x, 0, source.width - 1);
        y = std::clamp<int64_t>(y, 0, source.height - 1);
    } else if (x < 0 || y < 0 || x >= source.width || y >= source.height) {
        return 0;
    }
    return pixelColour(source, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// The source position of offset i of a side showing sSize source pixels over dSize, with its
// fraction in 1/256 (negative for a source walked backwards).
struct MagnifiedPosition {
    int64_t whole;
    int32_t fraction;
};
MagnifiedPosition magnifiedPosition(int64_t s, int64_t sSize, int64_t dSize, int64_t i) {
    int64_t scaled = i * sSize;
    return {s + scaled / dSize, static_cast<int32_t>(scaled % dSize * kFractionOne / dSize)};
}

void magnifyPixels(Frame& destination, const Frame& source, const ScaledRects& r, OffsetSpan columns, OffsetSpan rows) {
    bool wordDestination = destination.depth == 32;
    for (int64_t j = rows.first; j < rows.end; ++j) {
        MagnifiedPosition y = magnifiedPosition(r.sy, r.sh, r.dh, j);
        for (int64_t i = columns.first; i < columns.end; ++i) {
            MagnifiedPosition x = magnifiedPosition(r.sx, r.sw, r.dw, i);
            uint32_t mixed = squaredMix(neighbour(source, x.whole, y.whole, wordDestination),
                                        neighbour(source, x.whole + 1, y.whole, wordDestination),
                                        neighbour(source, x.whole, y.whole + 1, wordDestination),
                                        neighbour(source, x.whole + 1, y.whole + 1, wordDestination), x.fraction,
                                        y.fraction);
            putPixel(destination, static_cast<int32_t>(r.dx + i), static_cast<int32_t>(r.dy + j), mixed);
        }
    }
}

int32_t insideSide(int64_t position, int32_t size) { return static_cast<int32_t>(std::clamp<int64_t>(position, 0, size - 1)); }

void magnifyRows(Frame& destination, const Frame& source, const ScaledRects& r, OffsetSpan columns, OffsetSpan rows,
                 const ScaledKernels& kernels) {
    auto count = static_cast<int32_t>(columns.size());
    std::vector<int32_t> left(static_cast<size_t>(count)), right(left.size()), fractions(left.size());
    for (int32_t k = 0; k < count; ++k) {
        MagnifiedPosition x = magnifiedPosition(r.sx, r.sw, r.dw, columns.first + k);
        left[static_cast<size_t>(k)] = insideSide(x.whole, source.width);
        right[static_cast<size_t>(k)] = insideSide(x.whole + 1, source.width);
        fractions[static_cast<size_t>(k)] = x.fraction;
    }
    ColumnWindows windows = columnWindows(left, &right, source.width);
    auto rowCount = static_cast<int32_t>(rows.size());
    forEachRowBand(rowCount, int64_t{count} * rowCount, [&](int32_t firstRow, int32_t endRow) {
        for (int32_t row = firstRow; row < endRow; ++row) {
            int64_t j = rows.first + row;
            MagnifiedPosition y = magnifiedPosition(r.sy, r.sh, r.dh, j);
            MagnifiedRow line{rowPixel(source, 0, insideSide(y.whole, source.height)),
                              rowPixel(source, 0, insideSide(y.whole + 1, source.height)),
                              left.data(),
                              right.data(),
                              fractions.data(),
                              y.fraction,
                              windows.starts.data(),
                              windows.firstOffsets.data(),
                              windows.secondOffsets.data()};
            kernels.magnify(line, count, rowPixel(destination, static_cast<int32_t>(r.dx + columns.first), static_cast<int32_t>(r.dy + j)));
        }
    });
}

// ---- Reducing ----

// The area one destination pixel covers along one axis: from `offset` to offset + length, in
// units of 1/unit of a source pixel counted from the source pixel `base`.
struct AxisArea {
    int64_t base = 0;
    int64_t offset = 0;
    int64_t length = 0;
};

// The area of offset i of a side showing sSize source pixels over dSize; a backward (negative)
// source size covers the same interval between its two ends.
AxisArea coveredArea(int64_t s, int64_t sSize, int64_t dSize, int64_t i) {
    int64_t start = sSize >= 0 ? i * sSize : (i + 1) * sSize;
    int64_t whole = floorDivide(start, dSize);
    return {s + whole, start - whole * dSize, sSize >= 0 ? sSize : -sSize};
}

// Calls visit(index, start, end) for the source pixels inside [0, frameSize) that the area
// overlaps, with the overlap's ends measured from the area's start.
template <class Visit>
void forEachOverlap(const AxisArea& area, int64_t unit, int64_t frameSize, Visit visit) {
    int64_t areaEnd = area.offset + area.length;
    int64_t first = std::max<int64_t>(0, -area.base);
    int64_t end = std::min<int64_t>((areaEnd + unit - 1) / unit, frameSize - area.base);
    for (int64_t k = first; k < end; ++k) {
        int64_t start = std::max(area.offset, k * unit) - area.offset;
        int64_t stop = std::min(areaEnd, (k + 1) * unit) - area.offset;
        visit(area.base + k, start, stop);
    }
}

// Along a row the weight is the overlap itself.
template <class Visit>
void forEachColumnWeight(const AxisArea& area, int64_t unit, int64_t width, Visit visit) {
    forEachOverlap(area, unit, width, [&](int64_t column, int64_t start, int64_t stop) { visit(column, stop - start); });
}

// Down a column the weight is the overlap as a fraction of the area in 1/65536, truncated at
// both ends of the overlap so that the weights of one area add up to exactly a whole. An area
// of no height (a source height of 0) takes the row at its start whole.
template <class Visit>
void forEachRowWeight(const AxisArea& area, int64_t unit, int64_t height, Visit visit) {
    if (area.length == 0) {
        if (area.base >= 0 && area.base < height) visit(area.base, kFullRowWeight);
        return;
    }
    forEachOverlap(area, unit, height, [&](int64_t row, int64_t start, int64_t stop) {
        visit(row, stop * kFullRowWeight / area.length - start * kFullRowWeight / area.length);
    });
}

// Weighted sums of the squared colour bytes (blue, green, red) and of the alpha byte.
struct SquaredSums {
    std::array<uint64_t, 4> sums{};  // blue, green, red, alpha

    void add(uint32_t colour, uint64_t weight) {
        for (int k = 0; k < 3; ++k) {
            uint64_t byte = channel(colour, 8 * k);
            sums[static_cast<size_t>(k)] += byte * byte * weight;
        }
        sums[3] += uint64_t{colour >> 24} * weight;
    }
    void addScaled(const SquaredSums& other, uint64_t weight) {
        for (size_t k = 0; k < sums.size(); ++k) sums[k] += other.sums[k] * weight;
    }
    // The averages over a fully covered destination pixel's weight (the source width times a
    // whole row weight), colour bytes by isqrt.
    uint32_t average(uint64_t sourceWidth) const {
        uint32_t colour = static_cast<uint32_t>(quotient(sums[3], sourceWidth)) << 24;
        for (int k = 0; k < 3; ++k) {
            auto mean = static_cast<int32_t>(quotient(sums[static_cast<size_t>(k)], sourceWidth));
            colour |= static_cast<uint32_t>(isqrt(mean)) << (8 * k);
        }
        return colour;
    }
    // total / (sourceWidth × 65536), truncated, without an integer division: the shift first
    // (truncating twice is truncating once), then the quotient of numbers below 2^47 and 2^32
    // in double precision. It is exact: a quotient just short of a whole number n falls short
    // by at least 1 / sourceWidth, far more than the rounding of the division can make up.
    static uint64_t quotient(uint64_t total, uint64_t sourceWidth) {
        return static_cast<uint64_t>(static_cast<double>(total >> kRowWeightBits) / static_cast<double>(sourceWidth));
    }
};

void reducePixels(Frame& destination, const Frame& source, const ScaledRects& r, OffsetSpan columns, OffsetSpan rows) {
    for (int64_t j = rows.first; j < rows.end; ++j) {
        AxisArea rowArea = coveredArea(r.sy, r.sh, r.dh, j);
        for (int64_t i = columns.first; i < columns.end; ++i) {
            AxisArea columnArea = coveredArea(r.sx, r.sw, r.dw, i);
            SquaredSums total;
            forEachRowWeight(rowArea, r.dh, source.height, [&](int64_t y, int64_t rowWeight) {
                SquaredSums line;
                forEachColumnWeight(columnArea, r.dw, source.width, [&](int64_t x, int64_t columnWeight) {
                    line.add(pixelColour(source, static_cast<int32_t>(x), static_cast<int32_t>(y)),
                             static_cast<uint64_t>(columnWeight));
                });
                total.addScaled(line, static_cast<uint64_t>(rowWeight));
            });
            putPixel(destination, static_cast<int32_t>(r.dx + i), static_cast<int32_t>(r.dy + j), total.average(static_cast<uint64_t>(r.sw)));
        }
    }
}

// One source pixel of a destination column's area and its weight.
struct WeightedColumn {
    int32_t column;
    uint32_t weight;
};

void reduceRows(Frame& destination, const Frame& source, const ScaledRects& r, OffsetSpan columns, OffsetSpan rows) {
    auto count = static_cast<int32_t>(columns.size());
    // The areas of all destination columns, one after another; columnStarts[k] is where column k's begins.
    std::vector<WeightedColumn> areas;
    std::vector<size_t> columnStarts;
    columnStarts.reserve(static_cast<size_t>(count) + 1);
    for (int64_t i = columns.first; i < columns.end; ++i) {
        columnStarts.push_back(areas.size());
        forEachColumnWeight(coveredArea(r.sx, r.sw, r.dw, i), r.dw, source.width, [&](int64_t x, int64_t weight) {
            areas.push_back({static_cast<int32_t>(x), static_cast<uint32_t>(weight)});
        });
    }
    columnStarts.push_back(areas.size());
    auto rowCount = static_cast<int32_t>(rows.size());
    forEachRowBand(rowCount, int64_t{count} * rowCount, [&](int32_t firstRow, int32_t endRow) {
        std::vector<SquaredSums> totals(static_cast<size_t>(count));
        for (int32_t row = firstRow; row < endRow; ++row) {
            int64_t j = rows.first + row;
            std::fill(totals.begin(), totals.end(), SquaredSums{});
            forEachRowWeight(coveredArea(r.sy, r.sh, r.dh, j), r.dh, source.height, [&](int64_t y, int64_t rowWeight) {
                const uint8_t* sourceRow = rowPixel(source, 0, static_cast<int32_t>(y));
                for (size_t k = 0; k < totals.size(); ++k) {
                    SquaredSums line;
                    for (size_t at = columnStarts[k]; at < columnStarts[k + 1]; ++at) {
                        line.add(loadPixel32(sourceRow + static_cast<ptrdiff_t>(areas[at].column) * 4), areas[at].weight);
                    }
                    totals[k].addScaled(line, static_cast<uint64_t>(rowWeight));
                }
            });
            uint8_t* to = rowPixel(destination, static_cast<int32_t>(r.dx + columns.first), static_cast<int32_t>(r.dy + j));
            for (size_t k = 0; k < totals.size(); ++k) storePixel32(to + k * 4, totals[k].average(static_cast<uint64_t>(r.sw)));
        }
    });
}

}  // namespace

void hzcopy(Engine& engine, Frame& destination, FrameRect to, Frame& source, FrameRect from) {
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || source.width <= 0 || source.height <= 0 || !drawnInto(destination)) return;
    ScaledRects r = mirroredRects(to, from);
    OffsetSpan columns = insideFrameSide({0, r.dw}, r.dx, destination.width);
    OffsetSpan rows = insideFrameSide({0, r.dh}, r.dy, destination.height);
    if (columns.empty() || rows.empty()) return;
    const ScaledKernels* kernels = pixelPath() == PixelPath::Avx2 ? avx2ScaledKernels() : nullptr;
    bool rowsAtOnce = kernels && &source != &destination && source.depth == 32 && destination.depth == 32;
    bool magnifying = r.sw < r.dw;
    if (magnifying && rowsAtOnce) {
        magnifyRows(destination, source, r, columns, rows, *kernels);
    } else if (magnifying) {
        magnifyPixels(destination, source, r, columns, rows);
    } else if (rowsAtOnce) {
        reduceRows(destination, source, r, columns, rows);
    } else {
        reducePixels(destination, source, r, columns, rows);
    }
    reportScaled(engine, destination, r);
}

}  // namespace vela
