#include "frame/picture_placement.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "frame/picture_probe.h"
#include "frame/pixel_routines.h"

namespace vela {

namespace {

// The picture columns [firstColumn, endColumn) and rows [firstRow, endRow) (row 0 the
// top) that fall into the frame when the picture's top-left corner is at (x, y).
struct Visible {
    int32_t x = 0, y = 0;
    int64_t firstColumn = 0, endColumn = 0;
    int64_t firstRow = 0, endRow = 0;

    bool empty() const { return firstColumn >= endColumn || firstRow >= endRow; }
    int64_t columns() const { return endColumn - firstColumn; }
};

Visible clipToFrame(const Frame& frame, int32_t x, int32_t y, int64_t width, int64_t height) {
    Visible visible;
    visible.x = x;
    visible.y = y;
    visible.firstColumn = std::max<int64_t>(0, -int64_t{x});
    visible.endColumn = x + width > frame.width ? frame.width - int64_t{x} : width;
    visible.firstRow = std::max<int64_t>(0, -int64_t{y});
    visible.endRow = y + height > frame.height ? frame.height - int64_t{y} : height;
    return visible;
}

// The corners reported for a placement: its position and the last visible pixel.
DrawnArea drawnArea(const Visible& visible) {
    auto clamp32 = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    return {true, visible.x, visible.y, clamp32(visible.x + visible.endColumn - 1),
            clamp32(visible.y + visible.endRow - 1)};
}

// The frame address of picture pixel (column, row); the caller has clipped.
uint8_t* frameAddress(const Frame& frame, const Visible& visible, int64_t column, int64_t row) {
    return rowPixel(frame, static_cast<int32_t>(visible.x + column), static_cast<int32_t>(visible.y + row));
}

// Frames of other depths receive no pixels from any picture (the placement is reported all
// the same).
bool holdsPictures(const Frame& frame) { return frame.depth == 8 || frame.depth == 32; }

// An opaque pixel into the frame: the whole pixel (32 bits) or its low byte (8 bits).
void storeOpaque(const Frame& frame, uint8_t* address, uint32_t colour) {
    if (frame.depth == 32) {
        storePixel32(address, colour);
    } else if (frame.depth == 8) {
        *address = static_cast<uint8_t>(colour);
    }
}

// BMP pixels are blue-keyed: pure blue is not drawn.
constexpr uint32_t kBlueKey = 0x0000FF;
constexpr uint32_t kOpaque = 0xFF000000u;

constexpr size_t kBmpHeadersSize = 54;  // the file header (14 bytes) and the information header (40)
constexpr size_t kBmpPaletteSize = 256 * 4;
constexpr size_t kBmpWidthOffset = 18;
constexpr size_t kBmpHeightOffset = 22;
constexpr size_t kBmpBitsOffset = 28;
constexpr size_t kBmpCompressionOffset = 30;

// The compression codes of the information header whose pixels are not plain rows: read as
// rows they would be noise, so such a picture is refused.
constexpr uint32_t kBmpRunLength8 = 1;
constexpr uint32_t kBmpRunLength4 = 2;
constexpr uint32_t kBmpJpeg = 4;
constexpr uint32_t kBmpPng = 5;

bool compressedBmp(std::span<const uint8_t> file) {
    uint32_t compression = headerField(file, kBmpCompressionOffset, 4);
    return compression == kBmpRunLength8 || compression == kBmpRunLength4 || compression == kBmpJpeg ||
           compression == kBmpPng;
}

struct BmpLayout {
    DecodeStatus status = DecodeStatus::Complete;
    bool supported = false;  // 8, 16, 24 or 32 bits per pixel
    int32_t width = 0, height = 0, bits = 0;
    size_t rowsStart = 0;
    size_t rowSize = 0;  // the stored row, padded to a multiple of 4 bytes
};

BmpLayout bmpLayout(std::span<const uint8_t> file) {
    BmpLayout layout;
    if (file.size() < kBmpHeadersSize) {
        layout.status = DecodeStatus::BadHeader;
        return layout;
    }
    layout.width = static_cast<int32_t>(headerField(file, kBmpWidthOffset, 4));
    layout.height = static_cast<int32_t>(headerField(file, kBmpHeightOffset, 4));
    layout.bits = static_cast<int16_t>(headerField(file, kBmpBitsOffset, 2));
    if (compressedBmp(file)) {
        layout.status = DecodeStatus::CompressedBmp;
        return layout;
    }
    // Top-down rows (negative height) are not supported.
    if (layout.bits != 8 && layout.bits != 16 && layout.bits != 24 && layout.bits != 32) return layout;
    if (layout.width <= 0 || layout.height <= 0) return layout;
    layout.rowsStart = kBmpHeadersSize + (layout.bits == 8 ? kBmpPaletteSize : 0);
    size_t pixelBytes = static_cast<size_t>(layout.bits / 8) * static_cast<size_t>(layout.width);
    layout.rowSize = (pixelBytes + 3) / 4 * 4;
    // Every row whole, except that the last one stored may lack its padding.
    size_t rowsPresent = file.size() < layout.rowsStart + pixelBytes
                             ? 0
                             : (file.size() - layout.rowsStart - pixelBytes) / layout.rowSize + 1;
    if (rowsPresent < static_cast<size_t>(layout.height)) {
        layout.status = DecodeStatus::Truncated;
        return layout;
    }
    layout.supported = true;
    return layout;
}

// Writes the visible part of one stored row (its first byte `row`) into the frame.
void placeBmpRow(Frame& frame, const Visible& visible, int64_t pictureRow, const uint8_t* row,
                 const BmpLayout& layout, std::span<const uint8_t> palette, bool blend) {
    uint8_t* out = frameAddress(frame, visible, visible.firstColumn, pictureRow);
    const int32_t step = frame.pixelBytes;
    for (int64_t column = visible.firstColumn; column < visible.endColumn; ++column, out += step) {
        switch (layout.bits) {
            case 8: {
                uint8_t index = row[column];
                if (frame.depth == 8) {
                    *out = index;
                    break;
                }
                const uint8_t* entry = &palette[size_t{index} * 4];
                uint32_t colour = uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
                if (colour != kBlueKey && frame.depth == 32) storePixel32(out, kOpaque | colour);
                break;
            }
            case 16: {
                const uint8_t* at = row + column * 2;
                uint32_t word = uint32_t{at[0]} | uint32_t{at[1]} << 8;
                uint32_t colour = ((word >> 10) & 31) << 19 | ((word >> 5) & 31) << 11 | (word & 31) << 3;
                storeOpaque(frame, out, kOpaque | colour);
                break;
            }
            case 24: {
                const uint8_t* at = row + column * 3;
                uint32_t colour = uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
                if (colour != kBlueKey) storeOpaque(frame, out, kOpaque | colour);
                break;
            }
            default: {
                uint32_t colour = loadPixel32(row + column * 4);
                if (blend) {
                    plotBlend(frame, static_cast<int32_t>(visible.x + column),
                              static_cast<int32_t>(visible.y + pictureRow), colour);
                } else {
                    storeOpaque(frame, out, colour);
                }
                break;
            }
        }
    }
}

}  // namespace

DrawnArea placeDecodedPicture(Frame& frame, int32_t x, int32_t y, const DecodedPicture& picture,
                              int32_t p, int32_t q) {
    const int64_t width = picture.width;
    const int64_t height = picture.height;
    // Refused headers come without an array.
    if (picture.pixels.empty() || !frame.pixels) return {};
    Visible visible = clipToFrame(frame, x, y, width, height);
    if (!visible.empty() && holdsPictures(frame)) {
        prepareRows(frame);
        // Copied unless a 32-bit picture is asked to blend: p = q = 255, or p and q differ.
        bool blend = picture.hasAlphaPlane && (p != q || p == 255);
        // A decode that stopped early has a shorter array: the pixels beyond it are 0.
        const auto decoded = static_cast<int64_t>(picture.pixels.size());
        std::vector<uint32_t> rowPixels(static_cast<size_t>(visible.columns()));
        for (int64_t row = visible.firstRow; row < visible.endRow; ++row) {
            int64_t start = (height - 1 - row) * width + visible.firstColumn;
            int64_t inArray = std::clamp<int64_t>(decoded - start, 0, visible.columns());
            const uint32_t* from = rowPixels.data();
            if (inArray == visible.columns()) {
                from = &picture.pixels[static_cast<size_t>(start)];
            } else {
                std::fill(rowPixels.begin(), rowPixels.end(), 0u);
                if (inArray > 0) std::copy_n(&picture.pixels[static_cast<size_t>(start)], inArray, rowPixels.begin());
            }
            uint8_t* out = frameAddress(frame, visible, visible.firstColumn, row);
            if (blend) {
                for (int64_t column = visible.firstColumn; column < visible.endColumn; ++column, ++from) {
                    plotBlend(frame, static_cast<int32_t>(x + column), static_cast<int32_t>(y + row), *from);
                }
            } else if (frame.depth == 32) {
                std::memcpy(out, from, static_cast<size_t>(visible.columns()) * sizeof *from);
            } else {  // 8 bits: the low (blue) byte
                for (int64_t column = 0; column < visible.columns(); ++column) out[column] = static_cast<uint8_t>(from[column]);
            }
        }
    }
    return drawnArea(visible);
}

DrawnArea placeBmp(Frame& frame, int32_t x, int32_t y, std::span<const uint8_t> file, int32_t p, int32_t q) {
    BmpLayout layout = bmpLayout(file);
    if (!layout.supported || !frame.pixels) return {};
    Visible visible = clipToFrame(frame, x, y, layout.width, layout.height);
    if (!visible.empty() && holdsPictures(frame)) {
        prepareRows(frame);
        std::span<const uint8_t> palette = file.subspan(kBmpHeadersSize);
        for (int64_t row = visible.firstRow; row < visible.endRow; ++row) {
            size_t stored = static_cast<size_t>(layout.height - 1 - row);
            placeBmpRow(frame, visible, row, file.data() + layout.rowsStart + stored * layout.rowSize, layout, palette,
                        p != q);
        }
    }
    return drawnArea(visible);
}

DecodeStatus bmpStatus(std::span<const uint8_t> file) { return bmpLayout(file).status; }

}  // namespace vela
