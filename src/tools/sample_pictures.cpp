/*
 * Computes two synthetic RGBA pictures in two different ways. The photograph evaluates a scene
 * formula at each pixel on its own, adds random noise and takes alpha from a separate formula. The
 * line art is painted shape by shape onto a canvas, where a later shape replaces what lies under
 * it, so the order of the drawing calls decides what stays visible. Each picture starts its own
 * generator from a fixed seed, and adding, dropping or reordering a random draw changes the draws
 * after it.
 */
#include "tools/sample_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace vela::tools {

namespace {

// The standard fixes the sequence std::mt19937 gives for a seed, and the draws are reduced with %.
// A standard distribution in its place could give other pixels with another library.
constexpr uint32_t kPhotographSeed = 20240611;
constexpr uint32_t kLineArtSeed = 7;
// kGlyphColumns must not exceed kGlyphRows, because makeGlyphs also uses a number below
// kGlyphColumns as a row index.
constexpr int kGlyphColumns = 5, kGlyphRows = 7, kGlyphScale = 2, kGlyphCount = 24;
constexpr int kGridSpacing = 32;

// Channels on the 0 to 255 scale, free to leave it while colours are added up; toByte brings them
// back.
struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds first, halves away from zero, then clamps: 127.5 gives 128 and 420 gives 255.
uint8_t toByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// A pixel of the picture drawn so far, as the drawing routines of the line art need it.
struct Canvas {
    // rgba must hold width × height × 4 bytes before the first set, which checks only the
    // coordinates.
    int32_t width, height;
    std::vector<uint8_t> rgba;

    // Pixels outside are dropped, so shapes may run over the edges. Inside, all four bytes are
    // replaced without blending; in a picture 10 wide, pixel (3, 2) starts at byte (2 × 10 + 3) ×
    // 4 = 92.
    void set(int32_t x, int32_t y, std::array<uint8_t, 4> pixel) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::copy(pixel.begin(), pixel.end(), rgba.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 4);
    }
};

// The scene of the photograph at a point (coordinates in picture heights, y downwards).
Rgb photographColour(double x, double y, double aspect, int32_t pixelX, int32_t pixelY) {
    // Stays between 0.54 and 0.70, so the divisions by horizon and by 1 − horizon below never meet
    // zero.
    double horizon = 0.62 + 0.05 * std::sin(x * 7.0) + 0.03 * std::sin(x * 19.0 + 1.0);
    Rgb colour;
    if (y < horizon) {
        colour = mix({60, 110, 200}, {235, 190, 150}, y / horizon);
        double sunDistance = std::hypot(x - 0.75 * aspect, y - 0.22);
        // The glow's weight is 1 at the sun's centre and falls to about 0.37 at a distance of
        // 0.11.
        colour = mix(colour, {255, 245, 200}, std::exp(-sunDistance * sunDistance / 0.012));
        double cloud = std::sin(x * 11.0 + std::sin(y * 23.0)) * std::sin(y * 17.0 + x * 3.0);
        // The weight starts at 0 on the threshold, so clouds fade in; it reaches at most (1 − 0.6)
        // × 2 = 0.8.
        if (cloud > 0.6 && y < 0.4) colour = mix(colour, {250, 250, 255}, (cloud - 0.6) * 2.0);
    } else {
        colour = mix({110, 150, 60}, {60, 90, 30}, (y - horizon) / (1.0 - horizon + 1e-9));
        // Grass and bark use pixel numbers, not scene coordinates, so their texture stays equally
        // fine at any picture size while the shapes scale.
        double grass = std::sin(pixelX * 0.9 + std::sin(pixelY * 0.7) * 2.0);
        colour.r += 14 * grass, colour.g += 18 * grass, colour.b += 6 * grass;
    }
    // A lit ball resting on the ground.
    double ballX = (x - 0.32 * aspect) / 0.15, ballY = (y - 0.66) / 0.15;
    double ballSquare = ballX * ballX + ballY * ballY;
    if (ballSquare < 1.0) {
        // Offsets are in ball radii, so this is the depth part of a unit normal. The light comes
        // from the upper left; at the ball's centre it is 0.62, which gives a red of about 40 +
        // 180 × 0.62 = 152 and almost no highlight.
        double normalZ = std::sqrt(1.0 - ballSquare);
        double light = std::max(0.0, -0.5 * ballX - 0.6 * ballY + 0.62 * normalZ);
        double highlight = std::pow(light, 24.0);
        colour = {40 + 180 * light + 200 * highlight, 20 + 50 * light + 200 * highlight, 30 + 40 * light + 200 * highlight};
    }
    // A tree trunk with bark.
    if (std::abs(x - 0.85 * aspect) < 0.04 && y > 0.35 && y < horizon + 0.08) {
        double bark = std::sin(pixelY * 0.45 + std::sin(pixelX * 1.3) * 1.5);
        colour = {95 + 20 * bark, 65 + 14 * bark, 40 + 8 * bark};
    }
    return colour;
}

// The photograph's alpha: an oval cut-out with a soft edge and a translucent band. It uses
// the pixel's top-left corner, so that the top-left pixel is always outside the oval.
uint8_t photographAlpha(int32_t x, int32_t y, int32_t width, int32_t height) {
    // 0.47 is the oval's half-axis as a share of the picture's size. At pixel (0, 0) both values
    // are −1.06, a radius of about 1.5, hence alpha 0; the centre of a 1 × 1 picture's pixel would
    // lie in the middle of the oval instead.
    double u = (static_cast<double>(x) / width - 0.5) / 0.47, v = (static_cast<double>(y) / height - 0.5) / 0.47;
    // Rises from 0 at the rim to 1 over the outer 4 % of the radius; radius 0.98 gives about one
    // half.
    double inside = std::clamp((1.0 - std::sqrt(u * u + v * v)) / 0.04, 0.0, 1.0);
    double band = static_cast<double>(y) / height;
    if (band > 0.78 && band < 0.86) inside *= 0.5;
    return toByte(inside * 255.0);
}

// right and bottom are exclusive; a rectangle with right ≤ left or bottom ≤ top paints nothing.
void fillRect(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, std::array<uint8_t, 4> pixel) {
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) canvas.set(x, y, pixel);
    }
}

// Pixels whose centre lies between `inner` and `outer` from the centre (a disc for inner < 0).
void drawRing(Canvas& canvas, double centreX, double centreY, double inner, double outer, std::array<uint8_t, 4> pixel) {
    for (auto y = static_cast<int32_t>(centreY - outer); y <= static_cast<int32_t>(centreY + outer); ++y) {
        for (auto x = static_cast<int32_t>(centreX - outer); x <= static_cast<int32_t>(centreX + outer); ++x) {
            double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
            if (distance <= outer && distance >= inner) canvas.set(x, y, pixel);
        }
    }
}

void drawLine(Canvas& canvas, double x0, double y0, double x1, double y1, double halfWidth, std::array<uint8_t, 4> pixel) {
    double dx = x1 - x0, dy = y1 - y0, lengthSquare = dx * dx + dy * dy + 1e-9;
    for (auto y = static_cast<int32_t>(std::min(y0, y1) - halfWidth); y <= static_cast<int32_t>(std::max(y0, y1) + halfWidth); ++y) {
        for (auto x = static_cast<int32_t>(std::min(x0, x1) - halfWidth); x <= static_cast<int32_t>(std::max(x0, x1) + halfWidth); ++x) {
            // The nearest point of the segment to the pixel's centre, as a share of its length.
            // Clamping it gives the line round ends, and the 1e-9 above keeps the divisor positive
            // when both ends coincide.
            double t = std::clamp(((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / lengthSquare, 0.0, 1.0);
            if (std::hypot(x + 0.5 - x0 - t * dx, y + 0.5 - y0 - t * dy) <= halfWidth) canvas.set(x, y, pixel);
        }
    }
}

// Glyph-like bitmaps made of a few horizontal, vertical and diagonal strokes, so that text
// repeats exact shapes as real lettering does.
using Glyph = std::array<std::array<bool, kGlyphColumns>, kGlyphRows>;

std::array<Glyph, kGlyphCount> makeGlyphs(std::mt19937& random) {
    std::array<Glyph, kGlyphCount> glyphs{};
    for (Glyph& glyph : glyphs) {
        for (int stroke = 0; stroke < 3; ++stroke) {
            int kind = static_cast<int>(random() % 3);
            // A row for horizontal strokes, so these fall only in the top five rows; otherwise a
            // column.
            int at = static_cast<int>(random() % kGlyphColumns);
            for (int k = 0; k < kGlyphRows; ++k) {
                if (kind == 0) glyph[static_cast<size_t>(at)][static_cast<size_t>(k % kGlyphColumns)] = true;
                if (kind == 1) glyph[static_cast<size_t>(k)][static_cast<size_t>(at)] = true;
                // The diagonal wraps round: with at = 3, rows 0, 1 and 2 set columns 3, 4 and 0.
                if (kind == 2) glyph[static_cast<size_t>(k)][static_cast<size_t>((k + at) % kGlyphColumns)] = true;
            }
        }
    }
    return glyphs;
}

void drawText(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, std::mt19937& random,
              std::array<uint8_t, 4> ink) {
    std::array<Glyph, kGlyphCount> glyphs = makeGlyphs(random);
    // A cell is 12 × 20 pixels, including a gap of one glyph column and three glyph rows. Only
    // whole cells are filled, so a smaller area stays blank.
    constexpr int32_t cellWidth = (kGlyphColumns + 1) * kGlyphScale, cellHeight = (kGlyphRows + 3) * kGlyphScale;
    for (int32_t lineTop = top; lineTop + cellHeight <= bottom; lineTop += cellHeight) {
        for (int32_t cellLeft = left; cellLeft + cellWidth <= right; cellLeft += cellWidth) {
            // Of the 28 possible values, 24 to 27 are spaces, about one cell in seven.
            auto pick = static_cast<uint32_t>(random() % (kGlyphCount + 4));
            if (pick >= kGlyphCount) continue;  // a space between words
            const Glyph& glyph = glyphs[pick];
            for (int32_t row = 0; row < kGlyphRows * kGlyphScale; ++row) {
                for (int32_t column = 0; column < kGlyphColumns * kGlyphScale; ++column) {
                    if (glyph[static_cast<size_t>(row / kGlyphScale)][static_cast<size_t>(column / kGlyphScale)]) {
                        canvas.set(cellLeft + column, lineTop + row, ink);
                    }
                }
            }
        }
    }
}

}  // namespace

platform::RgbaImage makePhotograph(int32_t width, int32_t height, bool withAlpha) {
    platform::RgbaImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
    std::mt19937 random(kPhotographSeed);
    double aspect = static_cast<double>(width) / height;
    // Two draws of 0 to 4 give noise from −2 to 2 in steps of 0.5, with 0 the most frequent. Their
    // sum is the same whichever is evaluated first.
    auto noise = [&random] { return (static_cast<int>(random() % 5) + static_cast<int>(random() % 5)) / 2.0 - 2.0; };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Both coordinates are divided by the height, so x runs up to the aspect ratio and the
            // ball stays round in wide pictures.
            Rgb colour = photographColour((x + 0.5) / height, (y + 0.5) / height, aspect, x, y);
            uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            pixel[0] = toByte(colour.r + noise());
            pixel[1] = toByte(colour.g + noise());
            pixel[2] = toByte(colour.b + noise());
            // Alpha uses no random draws, so the colours are the same with and without it.
            pixel[3] = withAlpha ? photographAlpha(x, y, width, height) : 0xFF;
        }
    }
    return image;
}

platform::RgbaImage makeLineArt(int32_t width, int32_t height, bool withAlpha) {
    uint8_t opaque = 0xFF;
    std::array<uint8_t, 4> paper{245, 240, 225, withAlpha ? uint8_t{0} : opaque};
    Canvas canvas{width, height, {}};
    canvas.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    fillRect(canvas, 0, 0, width, height, paper);
    std::array<uint8_t, 4> grid{200, 215, 235, withAlpha ? uint8_t{96} : opaque};
    // The first line is at 31, so a picture narrower than 32 pixels has no vertical grid lines.
    for (int32_t x = kGridSpacing - 1; x < width; x += kGridSpacing) fillRect(canvas, x, 0, x + 1, height, grid);
    for (int32_t y = kGridSpacing - 1; y < height; y += kGridSpacing) fillRect(canvas, 0, y, width, y + 1, grid);

    double w = width, h = height;
    std::array<uint8_t, 4> outline{30, 30, 40, opaque};
    fillRect(canvas, static_cast<int32_t>(w * 0.05), static_cast<int32_t>(h * 0.06), static_cast<int32_t>(w * 0.30),
             static_cast<int32_t>(h * 0.40), {220, 70, 60, opaque});
    fillRect(canvas, static_cast<int32_t>(w * 0.20), static_cast<int32_t>(h * 0.25), static_cast<int32_t>(w * 0.45),
             static_cast<int32_t>(h * 0.52), {70, 140, 210, opaque});
    drawRing(canvas, w * 0.68, h * 0.30, -1.0, h * 0.18, {250, 200, 60, opaque});
    // Must follow the disc it outlines. At heights up to 16 the inner radius is negative and the
    // outline covers the whole disc.
    drawRing(canvas, w * 0.68, h * 0.30, h * 0.18 - 3.0, h * 0.18, outline);
    drawRing(canvas, w * 0.88, h * 0.15, h * 0.08 - 2.0, h * 0.08, outline);
    drawLine(canvas, w * 0.05, h * 0.58, w * 0.95, h * 0.50, 1.0, outline);
    drawLine(canvas, w * 0.50, h * 0.05, w * 0.58, h * 0.55, 1.5, {40, 120, 60, opaque});
    for (int k = 0; k < 6; ++k) {
        double x = w * (0.52 + 0.07 * k);
        drawLine(canvas, x, h * 0.45, x + w * 0.05, h * 0.58, 1.0, {120, 60, 150, opaque});
    }
    // A speech box with lettering.
    auto boxLeft = static_cast<int32_t>(w * 0.04), boxRight = static_cast<int32_t>(w * 0.96);
    auto boxTop = static_cast<int32_t>(h * 0.64), boxBottom = static_cast<int32_t>(h * 0.96);
    fillRect(canvas, boxLeft, boxTop, boxRight, boxBottom, outline);
    // Leaves a 3-pixel border of the outline colour.
    fillRect(canvas, boxLeft + 3, boxTop + 3, boxRight - 3, boxBottom - 3, {255, 255, 255, opaque});
    std::mt19937 random(kLineArtSeed);
    drawText(canvas, boxLeft + 12, boxTop + 10, boxRight - 12, boxBottom - 8, random, {20, 20, 20, opaque});
    if (withAlpha) canvas.set(0, 0, paper);  // the corner promised transparent, at any size
    return {width, height, std::move(canvas.rgba)};
}

}  // namespace vela::tools
