/*
 * Draws a dialog's basic shapes into a row-by-row pixel array and writes the result out as a PNG.
 * Borders and bevels are built from fill, which cuts its rectangle to the picture, while dotted
 * frames and stretched pictures go through set, which drops pixels outside it. Later shapes simply
 * overwrite earlier ones, so the caller's drawing order decides what is seen.
 */
#include "platform/dialog_image.h"

#include <algorithm>
#include <fstream>

#include "platform/png_image.h"

namespace vela::platform {

// The array is sized from the members, not the arguments: they are declared before it and so
// already hold the clamped values. A negative size gives an empty picture.
DialogImage::DialogImage(int32_t w, int32_t h, uint32_t colour)
    : width(std::max(0, w)), height(std::max(0, h)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), colour) {}

void DialogImage::set(int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
}

void DialogImage::fill(const DialogRect& rect, uint32_t colour) {
    int32_t left = std::max(0, rect.x), top = std::max(0, rect.y);
    int32_t right = std::min(width, rect.x + rect.width), bottom = std::min(height, rect.y + rect.height);
    for (int32_t y = top; y < bottom; ++y) {
        auto row = pixels.begin() + static_cast<ptrdiff_t>(y) * width;
        // A rectangle wholly left of the picture gives a right below its left: x -10 and width 4
        // make left 0 and right -6. Raising right to left leaves an empty range instead of a
        // reversed one.
        std::fill(row + left, row + std::max(left, right), colour);
    }
}

void DialogImage::frame(const DialogRect& rect, uint32_t colour) {
    fill({rect.x, rect.y, rect.width, 1}, colour);
    fill({rect.x, rect.y + rect.height - 1, rect.width, 1}, colour);
    fill({rect.x, rect.y, 1, rect.height}, colour);
    fill({rect.x + rect.width - 1, rect.y, 1, rect.height}, colour);
}

void DialogImage::dottedFrame(const DialogRect& rect, uint32_t colour) {
    int32_t right = rect.x + rect.width - 1, bottom = rect.y + rect.height - 1;
    for (int32_t x = rect.x; x <= right; x += 2) {
        set(x, rect.y, colour);
        set(x, bottom, colour);
    }
    for (int32_t y = rect.y; y <= bottom; y += 2) {
        set(rect.x, y, colour);
        set(right, y, colour);
    }
}

// Light runs along the top and left, dark along the bottom and right, and a sunken edge swaps the
// two. The dark lines of each ring come after its light ones and so take the corners they share.
void DialogImage::bevel(const DialogRect& rect, bool raised) {
    uint32_t outerLight = raised ? kLightColour : kShadowColour;
    uint32_t innerLight = raised ? kHighlightColour : kDarkShadowColour;
    uint32_t outerDark = raised ? kDarkShadowColour : kHighlightColour;
    uint32_t innerDark = raised ? kShadowColour : kLightColour;
    int32_t r = rect.x + rect.width - 1, b = rect.y + rect.height - 1;
    fill({rect.x, rect.y, rect.width, 1}, outerLight);
    fill({rect.x, rect.y, 1, rect.height}, outerLight);
    fill({rect.x + 1, rect.y + 1, rect.width - 2, 1}, innerLight);
    fill({rect.x + 1, rect.y + 1, 1, rect.height - 2}, innerLight);
    fill({rect.x, b, rect.width, 1}, outerDark);
    fill({r, rect.y, 1, rect.height}, outerDark);
    fill({rect.x + 1, b - 1, rect.width - 2, 1}, innerDark);
    fill({r - 1, rect.y + 1, 1, rect.height - 2}, innerDark);
}

void DialogImage::stretch(const std::vector<uint32_t>& picture, int32_t w, int32_t h, const DialogRect& rect) {
    if (w <= 0 || h <= 0 || rect.width <= 0 || rect.height <= 0) return;
    for (int32_t y = 0; y < rect.height; ++y) {
        // Each target pixel takes the source pixel at the same proportion, rounded down: with 4
        // source columns over 8, column 5 reads 5 * 4 / 8 = 2. The result stays below the source
        // size, and 64 bits keep the product from overflowing.
        int64_t sourceY = int64_t{y} * h / rect.height;
        for (int32_t x = 0; x < rect.width; ++x) {
            int64_t sourceX = int64_t{x} * w / rect.width;
            uint32_t pixel = picture[static_cast<size_t>(sourceY * w + sourceX)];
            // There is no blending: a pixel with any alpha above 0 is drawn solid.
            if (pixel >> 24) set(rect.x + x, rect.y + y, pixel & 0xFFFFFF);
        }
    }
}

DialogImage DialogImage::magnified(int32_t factor) const {
    if (factor <= 1) return *this;
    DialogImage big(width * factor, height * factor, 0);
    for (int32_t y = 0; y < big.height; ++y) {
        for (int32_t x = 0; x < big.width; ++x) {
            // Dividing both coordinates repeats each source pixel as a square; at factor 3,
            // columns 0 to 2 read column 0.
            big.pixels[static_cast<size_t>(y) * static_cast<size_t>(big.width) + static_cast<size_t>(x)] =
                pixels[static_cast<size_t>(y / factor) * static_cast<size_t>(width) + static_cast<size_t>(x / factor)];
        }
    }
    return big;
}

bool writePicture(const DialogImage& image, const std::string& hostPath) {
    RgbaImage rgba{image.width, image.height, {}};
    rgba.rgba.reserve(image.pixels.size() * 4);
    for (uint32_t pixel : image.pixels) {
        rgba.rgba.insert(rgba.rgba.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                           static_cast<uint8_t>(pixel), 0xFF});
    }
    PngWriteResult png = writePng(rgba, kPngBestCompression);
    if (!png.ok) return false;
    std::ofstream file(hostPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    // Flushing before the test brings out errors of buffered data. A file that did not open also
    // ends here as false, since the stream is already in a failed state.
    return static_cast<bool>(file.flush());
}

}  // namespace vela::platform
