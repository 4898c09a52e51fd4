#include "frame/blend_copies.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "frame/blend_kernels.h"
#include "frame/blend_pixels.h"
#include "frame/pixel_routines.h"
#include "frame/row_bands.h"

namespace vela {

namespace {

// One frame's corner of a shared rectangle, in 64 bits while it is clipped so that no
// argument can overflow.
struct Place {
    const Frame* frame = nullptr;
    int64_t x = 0, y = 0;
};

// The clip of a rectangle shared by several frames: a negative coordinate of one corner
// shortens the size and moves the other corners in by as much (the order of the steps does
// not change the result); then the size is cut at every frame's right and bottom edge.
// false when nothing is left.
template <size_t N>
bool clipPlaces(std::array<Place, N>& places, int64_t& w, int64_t& h) {
    for (size_t i = 0; i < N; ++i) {
        if (int64_t shift = -places[i].x; shift > 0) {
            w -= shift;
            for (Place& place : places) place.x += shift;
        }
        if (int64_t shift = -places[i].y; shift > 0) {
            h -= shift;
            for (Place& place : places) place.y += shift;
        }
    }
    for (const Place& place : places) {
        w = std::min<int64_t>(w, place.frame->width - place.x);
        h = std::min<int64_t>(h, place.frame->height - place.y);
    }
    return w > 0 && h > 0;
}

// A clipped rectangle is inside its frames, so its values fit 32 bits again.
int32_t narrow(int64_t value) { return static_cast<int32_t>(value); }

bool clipBlend(const Frame& destination, const Frame& first, const Frame& second, BlendRect& rect) {
    std::array<Place, 3> places{
        {{&destination, rect.dx, rect.dy}, {&first, rect.ax, rect.ay}, {&second, rect.bx, rect.by}}};
    int64_t w = rect.w, h = rect.h;
    if (!clipPlaces(places, w, h)) return false;
    rect = {narrow(places[0].x), narrow(places[0].y), narrow(places[1].x), narrow(places[1].y),
            narrow(places[2].x), narrow(places[2].y), narrow(w),           narrow(h)};
    return true;
}

bool clipMask(Frame& destination, Frame& source, Frame& under, Frame& mask, MaskRect& rect) {
    std::array<Place, 4> places{{{&destination, rect.dx, rect.dy},
                                 {&source, rect.sx, rect.sy},
                                 {&under, rect.ux, rect.uy},
                                 {&mask, rect.mx, rect.my}}};
    int64_t w = rect.w, h = rect.h;
    if (!clipPlaces(places, w, h)) return false;
    rect = {narrow(places[0].x), narrow(places[0].y), narrow(places[1].x), narrow(places[1].y), narrow(places[2].x),
            narrow(places[2].y), narrow(places[3].x), narrow(places[3].y), narrow(w),           narrow(h)};
    return true;
}

bool isAlphaFrame(const Frame& frame) { return frame.depth == 32 && frame.hasAlpha; }
bool is32(const Frame& frame) { return frame.depth == 32; }

// Every frame of an operation has pixels and its row-walk fields filled.
bool prepareAll(std::initializer_list<Frame*> frames) {
    bool ready = true;
    for (Frame* frame : frames) {
        prepareRows(*frame);
        ready = ready && frame->pixels && frame->pixelBytes > 0;
    }
    return ready;
}

// The pixel at a position of any size: none outside the frame.
const uint8_t* pixelAt(const Frame& frame, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return nullptr;
    return pixelAddress(frame, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

uint32_t colourAt(const Frame& frame, int64_t x, int64_t y) {
    const uint8_t* address = pixelAt(frame, x, y);
    if (!address) return 0;
    return frame.depth == 32 ? loadPixel32(address) : frame.palette[*address];
}

// A frame read while the destination is written, with its corner in the rectangle.
struct Reader {
    const Frame* frame = nullptr;
    int32_t x = 0, y = 0;
};

// Whether the fast forms keep the pixel-by-pixel order's result. A reader that is the
// destination frame at the destination's own corner reads each pixel just before it is
// written, which every form does. At any other corner, rows must not be split over threads
// (a band would read rows another band writes), and a reader on the destination's own row
// further left must be read pixel by pixel (it reads what the same row has written).
struct ReadOrder {
    bool blocks = true;  // the SIMD kernels may be used
    bool bands = true;   // the rows may be split over threads
};

ReadOrder readOrder(const Frame& destination, int32_t dx, int32_t dy, std::initializer_list<Reader> readers) {
    ReadOrder order;
    for (const Reader& reader : readers) {
        if (reader.frame != &destination || (reader.x == dx && reader.y == dy)) continue;
        order.bands = false;
        if (reader.y == dy && reader.x < dx) order.blocks = false;
    }
    return order;
}

const BlendKernels& kernelsFor(const ReadOrder& order) {
    return order.blocks ? blendKernels(pixelPath()) : plainBlendKernels();
}

// Calls work(j) for the rows j of a w × h rectangle, from the top down, in bands on several
// threads when the order allows and the rectangle is large.
template <class RowWork>
void forEachRow(int32_t w, int32_t h, const ReadOrder& order, RowWork work) {
    int64_t pixels = order.bands ? int64_t{w} * h : 0;
    forEachRowBand(h, pixels, [&](int32_t first, int32_t end) {
        for (int32_t j = first; j < end; ++j) work(j);
    });
}

// Calls visit(i, j) for every pixel offset of a w × h rectangle in the pixel-by-pixel order.
template <class Visit>
void forEachOffset(int32_t w, int32_t h, Visit visit) {
    for (int32_t j = 0; j < h; ++j) {
        for (int32_t i = 0; i < w; ++i) visit(i, j);
    }
}

// acopy into a destination that is also the first source: the source blended into it.
void fadeInto(Engine& engine, Frame& destination, Frame& source, CopyRect rect, int32_t level) {
    if (!clipCopy(source, destination, rect)) return;
    ReadOrder order = readOrder(destination, rect.dx, rect.dy, {{&source, rect.sx, rect.sy}});
    const BlendKernels& kernels = kernelsFor(order);
    auto rows = [&](auto kernel) {
        forEachRow(rect.w, rect.h, order, [&](int32_t j) {
            kernel(rowPixel(source, rect.sx, rect.sy + j), rowPixel(destination, rect.dx, rect.dy + j), rect.w, level);
        });
    };
    auto pixels = [&](auto blend) {
        forEachOffset(rect.w, rect.h, [&](int32_t i, int32_t j) {
            blend(pixelColour(source, rect.sx + i, rect.sy + j), rect.dx + i, rect.dy + j);
        });
    };
    if (isAlphaFrame(destination) && isAlphaFrame(source)) {
        rows(kernels.fadeUnder32);
    } else if (isAlphaFrame(destination)) {
        // A source without alpha replaces the pixels that are not the blue key; level is not used.
        pixels([&](uint32_t s, int32_t x, int32_t y) {
            if (!isBlueKey(s)) putPixel(destination, x, y, s | kOpaqueAlpha);
        });
    } else if (isAlphaFrame(source) && is32(destination)) {
        rows(kernels.fadeOver32);
    } else if (isAlphaFrame(source) && destination.depth == 8) {
        pixels([&](uint32_t s, int32_t x, int32_t y) {
            uint32_t weight = weightedAlpha(s >> 24, level);
            if (!isBlueKey(s) && weight > 0) plotBlend(destination, x, y, weight << 24 | (s & kColourBytes));
        });
    } else if (is32(destination) && is32(source)) {
        rows(kernels.crossFade32);
    } else {
        return;  // no other pair of depths is blended
    }
    reportDrawn(engine, destination, rect.dx, rect.dy, rect.w, rect.h);
}

// Two sources with alpha mixed by their alphas into a third frame with alpha. Only the
// destination is clipped; each source counts where it has the pixel. The weights of this form
// run to 255, so the full level is taken as 255 (256 would weigh the first source −1).
void alphaMix(Engine& engine, Frame& destination, const Frame& first, const Frame& second, BlendRect rect,
              int32_t level) {
    FrameRect drawn{rect.dx, rect.dy, rect.w, rect.h};
    if (!clipToFrame(destination, drawn)) return;
    auto weight = static_cast<uint32_t>(std::min(level, 255));
    // Where the clipped rectangle starts within the rectangle as given.
    int64_t skipX = int64_t{drawn.x} - rect.dx, skipY = int64_t{drawn.y} - rect.dy;
    auto colourOnly = [](uint32_t pixel, uint32_t alpha) { return alpha << 24 | (pixel & kColourBytes); };
    forEachRow(drawn.w, drawn.h, ReadOrder{}, [&](int32_t j) {
        uint8_t* row = rowPixel(destination, drawn.x, drawn.y + j);
        for (int32_t i = 0; i < drawn.w; ++i) {
            const uint8_t* aAddress = pixelAt(first, rect.ax + skipX + i, rect.ay + skipY + j);
            const uint8_t* bAddress = pixelAt(second, rect.bx + skipX + i, rect.by + skipY + j);
            uint32_t a = aAddress ? loadPixel32(aAddress) : 0, b = bAddress ? loadPixel32(bAddress) : 0;
            uint32_t wa = (a >> 24) * (255 - weight), wb = (b >> 24) * weight;
            uint32_t result = 0;
            if (aAddress && bAddress) {
                uint32_t total = wa + wb;
                if (total > 0) {
                    uint32_t reciprocal = 16777216u / total;
                    uint32_t fa = (reciprocal * wa) >> 16, fb = (reciprocal * wb) >> 16;
                    result = (total / 255) << 24;
                    for (int shift = 0; shift < 24; shift += 8) {
                        result |= ((channel(a, shift) * fa + channel(b, shift) * fb) >> 8) << shift;
                    }
                }
            } else if (aAddress) {
                result = colourOnly(a, wa / 255);
            } else if (bAddress) {
                result = colourOnly(b, wb / 255);
            }
            storePixel32(row + static_cast<ptrdiff_t>(i) * 4, result);
        }
    });
    reportDrawn(engine, destination, drawn.x, drawn.y, drawn.w, drawn.h);
}

// Two sources mixed by level into a third frame.
void mixThree(Engine& engine, Frame& destination, const Frame& first, const Frame& second, BlendRect rect,
              int32_t level, bool mmxUsable) {
    if (!clipBlend(destination, first, second, rect)) return;
    if (is32(destination) && is32(first) && is32(second)) {
        const BlendKernels& kernels = blendKernels(pixelPath());
        forEachRow(rect.w, rect.h, ReadOrder{}, [&](int32_t j) {
            kernels.mix32(rowPixel(first, rect.ax, rect.ay + j), rowPixel(second, rect.bx, rect.by + j),
                          rowPixel(destination, rect.dx, rect.dy + j), rect.w, level, mmxUsable);
        });
    } else if (drawnInto(destination)) {
        forEachOffset(rect.w, rect.h, [&](int32_t i, int32_t j) {
            uint32_t a = pixelColour(first, rect.ax + i, rect.ay + j);
            uint32_t b = pixelColour(second, rect.bx + i, rect.by + j);
            if (isBlueKey(b)) return;
            putPixel(destination, rect.dx + i, rect.dy + j, a == b ? a : mixByLevel(a, b, level, false));
        });
    } else {
        return;
    }
    reportDrawn(engine, destination, rect.dx, rect.dy, rect.w, rect.h);
}

// The mask's byte at a pixel: its first byte (an 8-bit mask's only one, a 32-bit mask's blue).
uint8_t maskByte(const Frame& mask, int64_t x, int64_t y) {
    const uint8_t* address = pixelAt(mask, x, y);
    return address ? *address : 0;
}

using LayerKernel = void (*)(const uint8_t*, const uint8_t*, uint8_t*, int32_t, int32_t);

// A layer mode: the row kernel when the destination, base and layer are 32-bit and the layer
// has alpha; otherwise pixel by pixel, the value blend(base, layer, opacity) stored as
// putPixel stores it.
template <class PixelBlend>
void layerCopy(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity,
               LayerKernel BlendKernels::*kernel, PixelBlend blend) {
    if (!prepareAll({&destination, &base, &layer}) || !drawnInto(destination)) return;
    if (!clipBlend(destination, base, layer, rect)) return;
    opacity = std::clamp(opacity, 0, kFullOpacity);
    if (is32(destination) && is32(base) && isAlphaFrame(layer)) {
        ReadOrder order =
            readOrder(destination, rect.dx, rect.dy, {{&base, rect.ax, rect.ay}, {&layer, rect.bx, rect.by}});
        LayerKernel rowKernel = kernelsFor(order).*kernel;
        forEachRow(rect.w, rect.h, order, [&](int32_t j) {
            rowKernel(rowPixel(base, rect.ax, rect.ay + j), rowPixel(layer, rect.bx, rect.by + j),
                      rowPixel(destination, rect.dx, rect.dy + j), rect.w, opacity);
        });
    } else {
        auto weight = static_cast<uint32_t>(opacity);
        forEachOffset(rect.w, rect.h, [&](int32_t i, int32_t j) {
            uint32_t b = pixelColour(base, rect.ax + i, rect.ay + j);
            uint32_t l = pixelColour(layer, rect.bx + i, rect.by + j);
            putPixel(destination, rect.dx + i, rect.dy + j, blend(b, l, weight));
        });
    }
    reportDrawn(engine, destination, rect.dx, rect.dy, rect.w, rect.h);
}

// Each colour byte by(base byte, layer byte, layer alpha) with the given alpha byte.
template <class ByteBlend>
uint32_t eachColourByte(uint32_t base, uint32_t layer, uint32_t alpha, ByteBlend by) {
    uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= by(channel(base, shift), channel(layer, shift), layer >> 24) << shift;
    }
    return result;
}

// A 12-bit field of a 24-bit map pixel as a signed number.
int32_t signed12(uint32_t field) { return static_cast<int32_t>(field ^ 0x800u) - 0x800; }

}  // namespace

void acopy(Engine& engine, Frame& destination, Frame& first, Frame& second, BlendRect rect, int32_t level,
           bool mmxUsable) {
    level = std::clamp(level, 0, kFullLevel);
    Frame* a = &first;
    Frame* b = &second;
    if (&destination == b) {
        std::swap(a, b);
        std::swap(rect.ax, rect.bx);
        std::swap(rect.ay, rect.by);
        level = kFullLevel - level;
    }
    if (!prepareAll({&destination, a, b})) return;
    if (&destination == a) {
        return fadeInto(engine, destination, *b, CopyRect{rect.bx, rect.by, rect.dx, rect.dy, rect.w, rect.h}, level);
    }
    if (isAlphaFrame(destination) && isAlphaFrame(*a) && isAlphaFrame(*b)) {
        return alphaMix(engine, destination, *a, *b, rect, level);
    }
    mixThree(engine, destination, *a, *b, rect, level, mmxUsable);
}

void blendcopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, int32_t level) {
    // The mmx choice only matters for three different frames, which this never is.
    acopy(engine, destination, destination, source,
          BlendRect{rect.dx, rect.dy, rect.dx, rect.dy, rect.sx, rect.sy, rect.w, rect.h}, level, false);
}

void acmcopy(Engine& engine, Frame& destination, Frame& source, Frame& under, Frame& mask, MaskRect rect,
             MaskControl control, bool mmxUsable) {
    if (!prepareAll({&destination, &source, &under, &mask}) || !drawnInto(destination)) return;
    if (!clipMask(destination, source, under, mask, rect)) return;
    MaskWeights weights = maskWeights(control.level, control.offset, control.sharpness);
    if (is32(destination) && is32(source) && is32(under)) {
        ReadOrder order =
            readOrder(destination, rect.dx, rect.dy,
                      {{&source, rect.sx, rect.sy}, {&under, rect.ux, rect.uy}, {&mask, rect.mx, rect.my}});
        const BlendKernels& kernels = kernelsFor(order);
        forEachRow(rect.w, rect.h, order, [&](int32_t j) {
            kernels.maskMix32(rowPixel(source, rect.sx, rect.sy + j), rowPixel(under, rect.ux, rect.uy + j),
                              rowPixel(mask, rect.mx, rect.my + j), mask.pixelBytes,
                              rowPixel(destination, rect.dx, rect.dy + j), rect.w, weights, mmxUsable);
        });
    } else {
        forEachOffset(rect.w, rect.h, [&](int32_t i, int32_t j) {
            uint32_t s = pixelColour(source, rect.sx + i, rect.sy + j);
            uint32_t u = pixelColour(under, rect.ux + i, rect.uy + j);
            int32_t k = weights[maskByte(mask, rect.mx + i, rect.my + j)];
            putPixel(destination, rect.dx + i, rect.dy + j, maskBlend(s, u, k));
        });
    }
    reportDrawn(engine, destination, rect.dx, rect.dy, rect.w, rect.h);
}

void zacmcopy(Engine& engine, Frame& destination, Frame& source, Frame& under, Frame& mask, MaskRect rect, int32_t dw,
              int32_t dh, MaskControl control) {
    if (!prepareAll({&destination, &source, &under, &mask}) || !drawnInto(destination)) return;
    FrameRect drawn{rect.dx, rect.dy, dw, dh};
    if (rect.w < 1 || rect.h < 1 || !clipToFrame(destination, drawn)) return;
    MaskWeights weights = maskWeights(control.level, control.offset, control.sharpness);
    forEachOffset(drawn.w, drawn.h, [&](int32_t i, int32_t j) {
        // The offset within the rectangle as given, scaled to the source rectangles.
        int64_t x = (int64_t{drawn.x} - rect.dx + i) * rect.w / dw;
        int64_t y = (int64_t{drawn.y} - rect.dy + j) * rect.h / dh;
        uint32_t s = colourAt(source, rect.sx + x, rect.sy + y);
        uint32_t u = colourAt(under, rect.ux + x, rect.uy + y);
        int32_t k = weights[maskByte(mask, rect.mx + x, rect.my + y)];
        putPixel(destination, drawn.x + i, drawn.y + j, maskBlend(s, u, k));
    });
    reportDrawn(engine, destination, drawn.x, drawn.y, drawn.w, drawn.h);
}

void modcopy(Engine& engine, Frame& destination, Frame& source, Frame& map, BlendRect rect, int32_t level) {
    if (!prepareAll({&destination, &source, &map}) || !drawnInto(destination)) return;
    // Clipped at the right and bottom edges only; the pixels whose destination or map
    // position lies left of or above its frame are skipped.
    int64_t w = std::min<int64_t>(
        {rect.w, int64_t{destination.width} - rect.dx, int64_t{source.width} - rect.ax, int64_t{map.width} - rect.bx});
    int64_t h = std::min<int64_t>({rect.h, int64_t{destination.height} - rect.dy, int64_t{source.height} - rect.ay,
                                   int64_t{map.height} - rect.by});
    int64_t firstI = std::max<int64_t>({0, -int64_t{rect.dx}, -int64_t{rect.bx}});
    int64_t firstJ = std::max<int64_t>({0, -int64_t{rect.dy}, -int64_t{rect.by}});
    if (firstI >= w || firstJ >= h) return;
    bool twelveBitOffsets = map.depth == 24;
    for (int64_t j = firstJ; j < h; ++j) {
        for (int64_t i = firstI; i < w; ++i) {
            const uint8_t* entry = pixelAt(map, rect.bx + i, rect.by + j);
            int64_t ox = 0, oy = 0;
            if (twelveBitOffsets) {
                if (entry[0] == 255 && entry[1] == 255 && entry[2] == 255) continue;
                ox = signed12(entry[0] | (entry[1] & 0xFu) << 8);
                oy = signed12(entry[1] >> 4 | uint32_t{entry[2]} << 4);
            } else {
                if (entry[0] == 0) continue;
                ox = ((entry[0] & 15) - 8) * int64_t{level} / 16;
                oy = ((entry[0] >> 4) - 8) * int64_t{level} / 16;
            }
            uint32_t colour = colourAt(source, rect.ax + i + ox, rect.ay + j + oy);
            putPixel(destination, narrow(rect.dx + i), narrow(rect.dy + j), colour);
        }
    }
    reportDrawn(engine, destination, narrow(rect.dx + firstI), narrow(rect.dy + firstJ), narrow(w - firstI),
                narrow(h - firstJ));
}

void pscopydiv(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity) {
    layerCopy(engine, destination, base, layer, rect, opacity, &BlendKernels::divide32,
              [](uint32_t b, uint32_t l, uint32_t weight) {
                  return eachColourByte(b, l, weight, [](uint32_t bX, uint32_t lX, uint32_t lA) {
                      return std::min<uint32_t>(255, (bX << 16) / (65536 - lX * lA));
                  });
              });
}

void addcopy(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity) {
    // Pixel by pixel the opacity is not used; the base's alpha byte is kept.
    layerCopy(engine, destination, base, layer, rect, opacity, &BlendKernels::add32,
              [](uint32_t b, uint32_t l, uint32_t) {
                  return eachColourByte(b, l, b >> 24, [](uint32_t bX, uint32_t lX, uint32_t lA) {
                      return std::min<uint32_t>(255, bX + ((lX * lA) >> 8));
                  });
              });
}

void ovlcopy(Engine& engine, Frame& destination, Frame& base, Frame& layer, BlendRect rect, int32_t opacity) {
    layerCopy(engine, destination, base, layer, rect, opacity, &BlendKernels::overlay32,
              [](uint32_t b, uint32_t l, uint32_t weight) { return eachColourByte(b, l, weight, overlayByte); });
}

}  // namespace vela
