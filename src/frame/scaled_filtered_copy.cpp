// The filtered scaled copy hzcopy. Magnifying (source narrower than the destination), each
// destination pixel mixes its four nearest source pixels in squared colour space; reducing,
// it averages the squares of the source pixels its area covers, weighted by overlap. The
// plain path works pixel by pixel; the fast path (two different 32-bit frames) makes the
// tables of source columns and weights once per call and runs bands of rows on several threads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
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
            uint32_t mixed =
                squaredMix(neighbour(source, x.whole, y.whole, wordDestination),
                           neighbour(source, x.whole + 1, y.whole, wordDestination),
                           neighbour(source, x.whole, y.whole + 1, wordDestination),
                           neighbour(source, x.whole + 1, y.whole + 1, wordDestination), x.fraction, y.fraction);
            putPixel(destination, static_cast<int32_t>(r.dx + i), static_cast<int32_t>(r.dy + j), mixed);
        }
    }
}

int32_t insideSide(int64_t position, int32_t size) {
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, size - 1));
}

// One source row's first mixing step for every destination pixel, and which row it holds.
struct RowMixBuffer {
    explicit RowMixBuffer(size_t count)
        : blue(count), green(count), red(count), alpha(count), left(count), same(count) {}
    RowMix view() { return {blue.data(), green.data(), red.data(), alpha.data(), left.data(), same.data()}; }
    std::vector<int32_t> blue, green, red, alpha;
    std::vector<uint32_t> left;
    std::vector<int32_t> same;
    int32_t sourceRow = -1;
};

// Each source row is mixed along once while consecutive destination rows keep using it: the
// two buffers hold the rows above and below the current destination row.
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
    MagnifiedColumns sampled{left.data(),
                             right.data(),
                             fractions.data(),
                             windows.starts.data(),
                             windows.firstOffsets.data(),
                             windows.secondOffsets.data()};
    auto rowCount = static_cast<int32_t>(rows.size());
    forEachRowBand(rowCount, int64_t{count} * rowCount, [&](int32_t firstRow, int32_t endRow) {
        RowMixBuffer buffers[2] = {RowMixBuffer(left.size()), RowMixBuffer(left.size())};
        // The buffer holding the source row; when neither does, it is mixed into the one that
        // does not hold the other row the destination row needs.
        auto mixOf = [&](int32_t sourceRow, int32_t otherRow) -> RowMixBuffer& {
            for (RowMixBuffer& buffer : buffers) {
                if (buffer.sourceRow == sourceRow) return buffer;
            }
            RowMixBuffer& spare = buffers[0].sourceRow == otherRow ? buffers[1] : buffers[0];
            kernels.mixAlongRow(rowPixel(source, 0, sourceRow), sampled, count, spare.view());
            spare.sourceRow = sourceRow;
            return spare;
        };
        for (int32_t row = firstRow; row < endRow; ++row) {
            int64_t j = rows.first + row;
            MagnifiedPosition y = magnifiedPosition(r.sy, r.sh, r.dh, j);
            int32_t upperRow = insideSide(y.whole, source.height), lowerRow = insideSide(y.whole + 1, source.height);
            RowMixBuffer& upper = mixOf(upperRow, lowerRow);
            RowMixBuffer& lower = mixOf(lowerRow, upperRow);
            kernels.mixDownColumns(
                upper.view(), lower.view(), y.fraction, count,
                rowPixel(destination, static_cast<int32_t>(r.dx + columns.first), static_cast<int32_t>(r.dy + j)));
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

// a / b (b != 0), by a 32-bit division where both are below 2^32 and not negative: the tables
// of a call take several divisions per source column and row, and a 64-bit one costs several
// times as much on many processors.
int64_t quotient(int64_t a, int64_t b) {
    if (((a | b) >> 32) == 0) return static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
    return a / b;
}

// Calls visit(index, start, end) for the source pixels inside [0, frameSize) that the area
// overlaps, with the overlap's ends measured from the area's start.
template <class Visit>
void forEachOverlap(const AxisArea& area, int64_t unit, int64_t frameSize, Visit visit) {
    int64_t areaEnd = area.offset + area.length;
    int64_t first = std::max<int64_t>(0, -area.base);
    int64_t end = std::min<int64_t>(quotient(areaEnd + unit - 1, unit), frameSize - area.base);
    for (int64_t k = first; k < end; ++k) {
        int64_t start = std::max(area.offset, k * unit) - area.offset;
        int64_t stop = std::min(areaEnd, (k + 1) * unit) - area.offset;
        visit(area.base + k, start, stop);
    }
}

// The weight of an overlap: its share of the area in 1/65536, truncated at both ends of the
// overlap so that the weights of one area add up to exactly a whole.
int64_t shareOf(int64_t start, int64_t stop, int64_t length) {
    return quotient(stop * int64_t{kFullWeight}, length) - quotient(start * int64_t{kFullWeight}, length);
}

// Calls visit(column, weight) for the source columns of an area.
template <class Visit>
void forEachColumnWeight(const AxisArea& area, int64_t unit, int64_t width, Visit visit) {
    forEachOverlap(area, unit, width, [&](int64_t column, int64_t start, int64_t stop) {
        visit(column, shareOf(start, stop, area.length));
    });
}

// Calls visit(row, weight) for the source rows of an area. An area of no height (a source
// height of 0) takes the row at its start whole.
template <class Visit>
void forEachRowWeight(const AxisArea& area, int64_t unit, int64_t height, Visit visit) {
    if (area.length == 0) {
        if (area.base >= 0 && area.base < height) visit(area.base, kFullWeight);
        return;
    }
    forEachOverlap(area, unit, height,
                   [&](int64_t row, int64_t start, int64_t stop) { visit(row, shareOf(start, stop, area.length)); });
}

// The sums of one destination pixel, all within 32 bits: along a source row the squared colour
// bytes and the alpha byte weighted by the column weights; that row's sums, cut to 16 bits
// (shifted right by 16 for the squares, by 8 for alpha), weighted by the row weight into the
// totals; the totals shifted back give the averages. A pixel of one colour keeps it exactly.
struct ReducedSums {
    std::array<uint32_t, 4> line{};  // blue, green, red squares and alpha, of the current row
    std::array<uint32_t, 4> total{};

    void add(uint32_t colour, uint32_t weight) {
        for (int k = 0; k < 3; ++k) {
            uint32_t byte = channel(colour, 8 * k);
            line[static_cast<size_t>(k)] += byte * byte * weight;
        }
        line[3] += (colour >> 24) * weight;
    }
    void endRow(uint32_t rowWeight) {
        for (size_t k = 0; k < 3; ++k) total[k] += (line[k] >> kSquareLineShift) * rowWeight;
        total[3] += (line[3] >> kAlphaLineShift) * rowWeight;
        line = {};
    }
    uint32_t average() const {
        uint32_t colour = (total[3] >> kAlphaTotalShift) << 24;
        for (int k = 0; k < 3; ++k) {
            colour |=
                static_cast<uint32_t>(isqrt(static_cast<int32_t>(total[static_cast<size_t>(k)] >> kSquareTotalShift)))
                << (8 * k);
        }
        return colour;
    }
};

void reducePixels(Frame& destination, const Frame& source, const ScaledRects& r, OffsetSpan columns, OffsetSpan rows) {
    for (int64_t j = rows.first; j < rows.end; ++j) {
        AxisArea rowArea = coveredArea(r.sy, r.sh, r.dh, j);
        for (int64_t i = columns.first; i < columns.end; ++i) {
            AxisArea columnArea = coveredArea(r.sx, r.sw, r.dw, i);
            ReducedSums sums;
            forEachRowWeight(rowArea, r.dh, source.height, [&](int64_t y, int64_t rowWeight) {
                forEachColumnWeight(columnArea, r.dw, source.width, [&](int64_t x, int64_t columnWeight) {
                    sums.add(pixelColour(source, static_cast<int32_t>(x), static_cast<int32_t>(y)),
                             static_cast<uint32_t>(columnWeight));
                });
                sums.endRow(static_cast<uint32_t>(rowWeight));
            });
            putPixel(destination, static_cast<int32_t>(r.dx + i), static_cast<int32_t>(r.dy + j), sums.average());
        }
    }
}

// Where the columns [begin, end) all lie within one window of sixteen source pixels that the
// row holds, its start (else -1), with each column's place in it.
int32_t placeInWindow(ReducedColumns& reduced, size_t begin, size_t end, int32_t sourceWidth) {
    auto first = reduced.columns.begin();
    auto [low, high] = std::minmax_element(first + static_cast<ptrdiff_t>(begin), first + static_cast<ptrdiff_t>(end));
    if (*high - *low >= kReducedWindow || *low + kReducedWindow > sourceWidth) return -1;
    for (size_t k = begin; k < end; ++k) {
        int32_t place = reduced.columns[k] - *low;
        reduced.windowOffsets[k] = place < kScaledLanes ? place : place | kUpperWindowPlace;
    }
    return *low;
}

// The source columns and weights of every destination column, laid out for the row kernels:
// groups of eight destination columns, each with as many taps as its widest column needs,
// the missing taps of narrower columns (and of the columns past the end) weighing 0 at a
// column the group reads anyway. Each tap's window is the group's where all the group's
// columns fit in one (the loads then serve every tap), else its own where it fits.
ReducedColumns reducedColumns(const ScaledRects& r, OffsetSpan columns, int32_t sourceWidth) {
    ReducedColumns reduced;
    auto count = static_cast<int32_t>(columns.size());
    reduced.groups = (count + kScaledLanes - 1) / kScaledLanes;
    // The taps of destination column k are taps[firstTap[k] .. firstTap[k + 1]).
    std::vector<std::pair<int32_t, uint32_t>> taps;
    std::vector<size_t> firstTap(static_cast<size_t>(reduced.groups * kScaledLanes) + 1);
    for (int32_t k = 0; k < count; ++k) {
        firstTap[static_cast<size_t>(k)] = taps.size();
        forEachColumnWeight(coveredArea(r.sx, r.sw, r.dw, columns.first + k), r.dw, sourceWidth,
                            [&](int64_t x, int64_t weight) {
                                taps.emplace_back(static_cast<int32_t>(x), static_cast<uint32_t>(weight));
                            });
    }
    for (size_t k = static_cast<size_t>(count); k < firstTap.size(); ++k) firstTap[k] = taps.size();
    auto tapCount = [&](size_t column) { return firstTap[column + 1] - firstTap[column]; };
    for (int32_t group = 0; group < reduced.groups; ++group) {
        auto firstColumn = static_cast<size_t>(group * kScaledLanes);
        size_t widest = 0;
        for (size_t lane = 0; lane < kScaledLanes; ++lane) widest = std::max(widest, tapCount(firstColumn + lane));
        size_t groupBegin = reduced.columns.size();
        reduced.tapStarts.push_back(static_cast<int32_t>(groupBegin));
        // The first tap at or after the group's first lane: one of the group's own when it has any.
        int32_t groupColumn = firstTap[firstColumn] < taps.size() ? taps[firstTap[firstColumn]].first : 0;
        for (size_t tap = 0; tap < widest; ++tap) {
            for (size_t lane = 0; lane < kScaledLanes; ++lane) {
                size_t column = firstColumn + lane;
                if (tap < tapCount(column)) {
                    reduced.columns.push_back(taps[firstTap[column] + tap].first);
                    reduced.weights.push_back(taps[firstTap[column] + tap].second);
                } else {  // the lane's first column, else the group's
                    reduced.columns.push_back(tapCount(column) > 0 ? taps[firstTap[column]].first : groupColumn);
                    reduced.weights.push_back(0);
                }
            }
        }
        size_t groupEnd = reduced.columns.size();
        reduced.windowOffsets.resize(groupEnd, 0);
        int32_t groupWindow = groupEnd > groupBegin ? placeInWindow(reduced, groupBegin, groupEnd, sourceWidth) : -1;
        reduced.groupWindows.push_back(groupWindow);
        for (size_t tap = groupBegin; tap < groupEnd; tap += kScaledLanes) {
            int32_t own = groupWindow >= 0 ? -1 : placeInWindow(reduced, tap, tap + kScaledLanes, sourceWidth);
            reduced.windowStarts.push_back(groupWindow >= 0 ? groupWindow : own);
        }
    }
    reduced.tapStarts.push_back(static_cast<int32_t>(reduced.columns.size()));
    halveWeights(reduced);
    findColumnPairs(reduced);
    return reduced;
}

void reduceRows(Frame& destination, const Frame& source, const ScaledRects& r, OffsetSpan columns, OffsetSpan rows,
                const ScaledKernels& kernels) {
    auto count = static_cast<int32_t>(columns.size());
    ReducedColumns reduced = reducedColumns(r, columns, source.width);
    auto rowCount = static_cast<int32_t>(rows.size());
    forEachRowBand(rowCount, int64_t{count} * rowCount, [&](int32_t firstRow, int32_t endRow) {
        // The source rows and weights of one destination row, of this one and the next.
        struct RowList {
            std::vector<const uint8_t*> rows;
            std::vector<uint32_t> weights;
        } current, next;
        auto listRows = [&](int32_t row, RowList& into) {
            into.rows.clear();
            into.weights.clear();
            if (row >= endRow) return;
            forEachRowWeight(coveredArea(r.sy, r.sh, r.dh, rows.first + row), r.dh, source.height,
                             [&](int64_t y, int64_t rowWeight) {
                                 into.rows.push_back(rowPixel(source, 0, static_cast<int32_t>(y)));
                                 into.weights.push_back(static_cast<uint32_t>(rowWeight));
                             });
        };
        listRows(firstRow, current);
        for (int32_t row = firstRow; row < endRow; ++row) {
            listRows(row + 1, next);
            kernels.reduceRows({current.rows.data(), current.weights.data(), static_cast<int32_t>(current.rows.size()),
                                next.rows.data(), static_cast<int32_t>(next.rows.size())},
                               reduced, count,
                               rowPixel(destination, static_cast<int32_t>(r.dx + columns.first),
                                        static_cast<int32_t>(r.dy + rows.first + row)));
            std::swap(current, next);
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
    const ScaledKernels* kernels = currentScaledKernels();
    bool rowsAtOnce = kernels && &source != &destination && source.depth == 32 && destination.depth == 32;
    bool magnifying = r.sw < r.dw;
    if (magnifying && rowsAtOnce) {
        magnifyRows(destination, source, r, columns, rows, *kernels);
    } else if (magnifying) {
        magnifyPixels(destination, source, r, columns, rows);
    } else if (rowsAtOnce) {
        reduceRows(destination, source, r, columns, rows, *kernels);
    } else {
        reducePixels(destination, source, r, columns, rows);
    }
    reportScaled(engine, destination, r);
}

}  // namespace vela
