/*
 * Works out where the magnified screen lies in an output and converts points both ways. fitScreen
 * builds the ScaledView that gamePoint and outputPoint then take, and its minimum size of 1 keeps
 * their divisors above zero. Products are widened to 64 bits before the division, so large outputs
 * do not overflow them.
 */
#include "platform/screen_scaling.h"

#include <algorithm>

namespace vela::platform {

namespace {

// Rounds toward minus infinity, so that pixels left of the picture map to negative columns.
int64_t floorDivide(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    // C++ division drops the fraction toward zero, so a quotient with a remainder and unlike signs
    // is one too high: -1 / 3 gives 0, corrected to -1.
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

}  // namespace

std::optional<ScreenFilter> screenFilterNamed(std::string_view name) {
    if (name == "nearest") return ScreenFilter::Nearest;
    if (name == "sharp-bilinear") return ScreenFilter::SharpBilinear;
    return std::nullopt;
}

int32_t prescaleFactor(const ScaledView& view) {
    return std::max(1, std::min(view.width / view.screenWidth, view.height / view.screenHeight));
}

int32_t windowFactor(int32_t screenWidth, int32_t screenHeight, int32_t usableWidth, int32_t usableHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    return std::max(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
}

ScaledView fitScreen(int32_t screenWidth, int32_t screenHeight, int32_t outputWidth, int32_t outputHeight,
                     bool preferWhole) {
    ScaledView view;
    view.screenWidth = std::max(1, screenWidth);
    view.screenHeight = std::max(1, screenHeight);
    int32_t factor = std::min(outputWidth / view.screenWidth, outputHeight / view.screenHeight);
    // For 640 × 480 in 1920 × 1080 the factors are 3 and 2, so the whole fit is 1280 × 960 at
    // (320, 60). Without preferWhole the height limits the picture: 1440 × 1080 at (240, 0).
    if (preferWhole && factor >= 1) {
        view.width = view.screenWidth * factor;
        view.height = view.screenHeight * factor;
    } else if (int64_t{outputWidth} * view.screenHeight <= int64_t{outputHeight} * view.screenWidth) {
        view.width = outputWidth;
        view.height = static_cast<int32_t>(int64_t{outputWidth} * view.screenHeight / view.screenWidth);
    } else {
        view.height = outputHeight;
        view.width = static_cast<int32_t>(int64_t{outputHeight} * view.screenWidth / view.screenHeight);
    }
    view.width = std::max(1, view.width);
    view.height = std::max(1, view.height);
    // Both axes must divide evenly and by the same factor; 1440 / 640 leaves a remainder, so that
    // view is not whole.
    view.wholeFactor = view.width % view.screenWidth == 0 && view.height % view.screenHeight == 0 &&
                       view.width / view.screenWidth == view.height / view.screenHeight;
    view.x = (outputWidth - view.width) / 2;
    view.y = (outputHeight - view.height) / 2;
    return view;
}

void gamePoint(const ScaledView& view, int32_t px, int32_t py, int32_t& gameX, int32_t& gameY) {
    gameX = static_cast<int32_t>(floorDivide(int64_t{px - view.x} * view.screenWidth, view.width));
    gameY = static_cast<int32_t>(floorDivide(int64_t{py - view.y} * view.screenHeight, view.height));
}

void outputPoint(const ScaledView& view, int32_t gameX, int32_t gameY, int32_t& px, int32_t& py) {
    // The first output pixel whose game pixel is (gameX, gameY): the ceiling of the inverse.
    px = view.x + static_cast<int32_t>(-floorDivide(-int64_t{gameX} * view.width, view.screenWidth));
    // With 640 magnified to 1440, game column 1 starts at 2.25, so its first output column is 3;
    // gamePoint takes column 3 back to 1 and column 2 to 0.
    py = view.y + static_cast<int32_t>(-floorDivide(-int64_t{gameY} * view.height, view.screenHeight));
}

}  // namespace vela::platform
