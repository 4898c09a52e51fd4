#include "frame/dissolve.h"

#include <utility>

#include "frame/pixel_routines.h"
#include "script/crt.h"

namespace vela {

namespace {

// The permutation is made with the C runtime's generator seeded with 3: each entry in turn
// is swapped with the one a draw names.
constexpr uint32_t kShuffleSeed = 3;

struct Shuffle {
    std::array<uint8_t, 256> table{};
    uint32_t generatorAfter = 0;
};

constexpr Shuffle makeShuffle() {
    Shuffle shuffle;
    for (size_t i = 0; i < shuffle.table.size(); ++i) shuffle.table[i] = static_cast<uint8_t>(i);
    uint32_t state = kShuffleSeed;
    for (size_t i = 0; i < shuffle.table.size(); ++i) {
        std::swap(shuffle.table[i], shuffle.table[static_cast<size_t>(crtRand(state) & 255)]);
    }
    shuffle.generatorAfter = state;
    return shuffle;
}

constexpr Shuffle kShuffle = makeShuffle();

// A colour byte of 255 is transparent in the dissolving copy.
constexpr uint32_t kTransparentByte = 255;

}  // namespace

const std::array<uint8_t, 256>& shuffleTable() { return kShuffle.table; }

uint32_t randomStateAfterShuffle() { return kShuffle.generatorAfter; }

// Offsets are counted from the clipped rectangle's corner, so they are not negative; the
// arithmetic is unsigned so that no offset can overflow it (only the low byte counts).
bool inDissolvePattern(int32_t i, int32_t j, int32_t low, int32_t high) {
    auto column = static_cast<uint32_t>(i), row = static_cast<uint32_t>(j);
    uint32_t block = ((column >> 4) + (row >> 4) * 2) * 2 + 1;
    auto value = static_cast<int32_t>((block * kShuffle.table[(column & 15) + (row & 15) * 16]) & 0xFF);
    return low <= value && value < high;
}

void shufull(Engine& engine, Frame& frame, FrameRect rect, uint32_t colour, int32_t low, int32_t high) {
    prepareRows(frame);
    if (!drawnInto(frame) || !clipToFrame(frame, rect)) return;
    for (int32_t j = 0; j < rect.h; ++j) {
        for (int32_t i = 0; i < rect.w; ++i) {
            if (inDissolvePattern(i, j, low, high)) putPixel(frame, rect.x + i, rect.y + j, colour);
        }
    }
    reportDrawn(engine, frame, rect.x, rect.y, rect.w, rect.h);
}

void shucopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, int32_t low, int32_t high) {
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || !drawnInto(destination) || !clipCopy(source, destination, rect)) return;
    bool sameDepth = source.depth == destination.depth;
    for (int32_t j = 0; j < rect.h; ++j) {
        for (int32_t i = 0; i < rect.w; ++i) {
            if (!inDissolvePattern(i, j, low, high)) continue;
            int32_t x = rect.dx + i, y = rect.dy + j;
            if (sameDepth && destination.depth == 8) {
                uint8_t byte = *rowPixel(source, rect.sx + i, rect.sy + j);
                if (byte != kTransparentByte) putPixel(destination, x, y, byte);
            } else if (sameDepth) {
                putPixel(destination, x, y, pixelColour(source, rect.sx + i, rect.sy + j));
            } else {
                uint32_t colour = pixelColour(source, rect.sx + i, rect.sy + j);
                if ((colour & 0xFF) != kTransparentByte) putPixel(destination, x, y, colour & 0xFF);
            }
        }
    }
    reportDrawn(engine, destination, rect.dx, rect.dy, rect.w, rect.h);
}

}  // namespace vela
