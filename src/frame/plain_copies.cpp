#include "frame/plain_copies.h"

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "frame/row_kernels.h"

namespace vela {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
constexpr uint32_t kGreenKey = 0x0000FF00u;
// The grey copy's brightness: blue + 5 × red + 6 × green, at most this.
constexpr uint32_t kFullBrightness = 3060;
// Table entries from this value on are colours (their alpha byte is not 0); below, frames.
constexpr uint32_t kFirstColourEntry = 0x1000000u;

// The pixels of a copy are read and written in order: rows j = 0 upward, pixels left to right,
// so a copy within one frame reads what it has already written. A kernel that reads a block
// before writing it gives the same bytes unless a row is copied onto itself further right.
bool blocksKeepOrder(const Frame& source, const Frame& destination, const CopyRect& rect) {
    return &source != &destination || rect.sy != rect.dy || rect.dx <= rect.sx;
}

const RowKernels& kernelsFor(const Frame& source, const Frame& destination, const CopyRect& rect) {
    return blocksKeepOrder(source, destination, rect) ? rowKernels(pixelPath()) : plainRowKernels();
}

// Calls move(sourceRow, destinationRow, pixels) for the rows j = 0 upward; when both sides of
// two different frames are whole rows, they lie in one run of memory and are one call.
template <class RowMove>
void forEachRowPair(const Frame& source, Frame& destination, const CopyRect& rect, RowMove move) {
    if (&source != &destination && rect.w == source.width && rect.w == destination.width) {
        int32_t bottom = rect.h - 1;  // the lowest row in memory
        move(rowPixel(source, 0, rect.sy + bottom), rowPixel(destination, 0, rect.dy + bottom), rect.w * rect.h);
        return;
    }
    for (int32_t j = 0; j < rect.h; ++j) {
        move(rowPixel(source, rect.sx, rect.sy + j), rowPixel(destination, rect.dx, rect.dy + j), rect.w);
    }
}

// Calls visit(i, j) for every pixel offset of the rectangle in order.
template <class Visit>
void forEachOffset(const CopyRect& rect, Visit visit) {
    for (int32_t j = 0; j < rect.h; ++j) {
        for (int32_t i = 0; i < rect.w; ++i) visit(i, j);
    }
}

// A row segment's bytes moved as the pixel-by-pixel copy moves them: a segment copied onto
// itself further right repeats the part it has already written, in steps of the distance.
void moveRowBytes(const uint8_t* source, uint8_t* destination, size_t bytes) {
    if (destination <= source || destination >= source + bytes) {
        std::memmove(destination, source, bytes);
        return;
    }
    auto distance = static_cast<size_t>(destination - source);
    for (size_t done = 0; done < bytes; done += distance) {
        std::memcpy(destination + done, source + done, std::min(distance, bytes - done));
    }
}

bool isAlphaSource(const Frame& source) { return source.depth == 32 && source.hasAlpha; }

bool prepareCopy(Frame& source, Frame& destination, CopyRect& rect) {
    prepareRows(source);
    prepareRows(destination);
    return source.pixels && drawnInto(destination) && clipCopy(source, destination, rect);
}

void reportCopy(Engine& engine, Frame& destination, const CopyRect& rect) {
    reportDrawn(engine, destination, rect.dx, rect.dy, rect.w, rect.h);
}

}  // namespace

void copyPrepared(const Frame& source, Frame& destination, const CopyRect& rect) {
    if (source.depth == destination.depth && source.hasAlpha == destination.hasAlpha) {
        auto pixelBytes = static_cast<size_t>(destination.pixelBytes);
        forEachRowPair(source, destination, rect, [&](const uint8_t* in, uint8_t* out, int32_t count) {
            moveRowBytes(in, out, static_cast<size_t>(count) * pixelBytes);
        });
    } else if (source.depth == 32 && destination.depth == 32) {
        forEachRowPair(source, destination, rect, rowKernels(pixelPath()).copyOpaque32);
    } else {
        forEachOffset(rect, [&](int32_t i, int32_t j) {
            uint32_t colour = pixelColour(source, rect.sx + i, rect.sy + j);
            putPixel(destination, rect.dx + i, rect.dy + j, destination.depth == 32 ? colour | kOpaque : colour);
        });
    }
}

void copy(Engine& engine, Frame& source, Frame& destination, CopyRect rect) {
    if (!prepareCopy(source, destination, rect)) return;
    copyPrepared(source, destination, rect);
    reportCopy(engine, destination, rect);
}

void ccopyPrepared(const Frame& source, Frame& destination, const CopyRect& rect) {
    if (isAlphaSource(source)) {
        if (&source == &destination) {
            forEachOffset(rect, [&](int32_t i, int32_t j) {
                uint32_t colour = pixelColour(source, rect.sx + i, rect.sy + j);
                if ((colour >> 24) != 0) plotBlend(destination, rect.dx + i, rect.dy + j, colour);
            });
        } else if (destination.depth == 32) {
            const RowKernels& kernels = rowKernels(pixelPath());
            forEachRowPair(source, destination, rect, destination.hasAlpha ? kernels.compositeOver32 : kernels.mixOpaque32);
        }
        // an alpha source changes 32-bit destinations only
    } else if (source.depth == 32 && destination.depth == 32) {
        forEachRowPair(source, destination, rect, kernelsFor(source, destination, rect).keyCopy32);
    } else {
        forEachOffset(rect, [&](int32_t i, int32_t j) {
            uint32_t colour = pixelColour(source, rect.sx + i, rect.sy + j);
            if ((colour & kColourBytes) != kGreenKey) putPixel(destination, rect.dx + i, rect.dy + j, colour);
        });
    }
}

void ccopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect) {
    if (!prepareCopy(source, destination, rect)) return;
    if (isAlphaSource(source) && &source != &destination && destination.depth != 32) return;
    ccopyPrepared(source, destination, rect);
    reportCopy(engine, destination, rect);
}

void gcopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, uint32_t colour) {
    if (!prepareCopy(source, destination, rect)) return;
    uint32_t tint = colour >> 24;
    bool alphaSource = isAlphaSource(source);
    forEachOffset(rect, [&](int32_t i, int32_t j) {
        uint32_t s = pixelColour(source, rect.sx + i, rect.sy + j);
        if (alphaSource ? (s >> 24) == 0 : (s & kColourBytes) == kGreenKey) return;
        uint32_t brightness = channel(s, 0) + 5 * channel(s, 16) + 6 * channel(s, 8);
        uint32_t grey = alphaSource ? s & kOpaque : kOpaque;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t tinted = channel(colour, shift) * brightness / kFullBrightness;
            grey |= ((tinted * tint + (256 - tint) * channel(s, shift)) >> 8) << shift;
        }
        putPixel(destination, rect.dx + i, rect.dy + j, grey);
    });
    reportCopy(engine, destination, rect);
}

void ncopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect) {
    if (!prepareCopy(source, destination, rect)) return;
    if (source.depth == destination.depth) {
        const RowKernels& kernels = kernelsFor(source, destination, rect);
        int32_t pixelBytes = destination.pixelBytes;
        forEachRowPair(source, destination, rect, [&](const uint8_t* from, uint8_t* to, int32_t count) {
            kernels.invert(from, to, count * pixelBytes);
        });
    } else {
        forEachOffset(rect, [&](int32_t i, int32_t j) {
            plotBlend(destination, rect.dx + i, rect.dy + j, ~pixelColour(source, rect.sx + i, rect.sy + j));
        });
    }
    reportCopy(engine, destination, rect);
}

// Only 8-bit sources are converted: their bytes are the table's indexes.
void cnvcopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, const std::array<int32_t, 256>& table) {
    if (source.depth != 8 || !prepareCopy(source, destination, rect)) return;
    // The frames the entries name, each waited for before it is read; none for other entries.
    std::array<const Frame*, 256> namedFrames{};
    for (size_t index = 0; index < table.size(); ++index) {
        auto entry = static_cast<uint32_t>(table[index]);
        if (entry == 0 || entry >= kFirstColourEntry) continue;
        Frame* named = frameAt(engine.frames, static_cast<int32_t>(entry));
        if (named) waitLoaded(engine, *named);
        namedFrames[index] = named;
    }
    forEachOffset(rect, [&](int32_t i, int32_t j) {
        uint8_t index = *rowPixel(source, rect.sx + i, rect.sy + j);
        auto entry = static_cast<uint32_t>(table[index]);
        if (destination.depth == 8 || entry == 0 || entry >= kFirstColourEntry) {
            putPixel(destination, rect.dx + i, rect.dy + j, entry);
        } else if (namedFrames[index]) {
            putPixel(destination, rect.dx + i, rect.dy + j, static_cast<uint32_t>(point(*namedFrames[index], i, j)));
        }
    });
    reportCopy(engine, destination, rect);
}

}  // namespace vela
