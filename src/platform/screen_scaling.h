// Where the game screen goes inside a window or a full screen, magnified, and the way back
// from a window pixel to the game pixel under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vela::platform {

// The screen's picture inside the output: its top-left corner and magnified size, in output
// pixels. The rest of the output is black border.
struct ScaledView {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t screenWidth = 0, screenHeight = 0;
    bool wholeFactor = true;  // every game pixel is the same number of output pixels
};

// How a screen is magnified by an uneven factor (a full screen whose size is no whole multiple).
enum class ScreenFilter {
    Nearest,        // whole factors only, sharp pixels: black borders take the rest
    SharpBilinear,  // the largest whole factor with sharp pixels, then linear to fill the output
};

// "nearest" or "sharp-bilinear"; none for another name.
std::optional<ScreenFilter> screenFilterNamed(std::string_view name);

// The whole factor that sharp-bilinear magnifies by before its linear step: the largest that
// stays within the picture, at least 1.
int32_t prescaleFactor(const ScaledView& view);

// The whole factor for a window that fits in `usableWidth` × `usableHeight` (the desktop
// less its panels): the largest that keeps the window inside, at least 1.
int32_t windowFactor(int32_t screenWidth, int32_t screenHeight, int32_t usableWidth, int32_t usableHeight);

// The largest picture of the screen's aspect that fits the output, centred: a whole factor
// when one fits and `preferWhole` is set, otherwise the exact fit.
ScaledView fitScreen(int32_t screenWidth, int32_t screenHeight, int32_t outputWidth, int32_t outputHeight,
                     bool preferWhole);

// The game pixel under output pixel (px, py); outside the picture it continues past the
// screen's edges (negative, or beyond its size).
void gamePoint(const ScaledView& view, int32_t px, int32_t py, int32_t& gameX, int32_t& gameY);

// The output pixel at the top-left corner of game pixel (gameX, gameY).
void outputPoint(const ScaledView& view, int32_t gameX, int32_t gameY, int32_t& px, int32_t& py);

}  // namespace vela::platform
