// The picture of a dialog as it is drawn: 0x00RRGGBB pixels, top row first, with the few
// shapes its controls are made of. Every shape is clipped to the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace vela::platform {

struct DialogImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;

    DialogImage() = default;
    DialogImage(int32_t w, int32_t h, uint32_t colour);
    void set(int32_t x, int32_t y, uint32_t colour);
    void fill(const DialogRect& rect, uint32_t colour);
    void frame(const DialogRect& rect, uint32_t colour);  // the rectangle's one-pixel border
    // Every other pixel of the border, as the keyboard focus is marked.
    void dottedFrame(const DialogRect& rect, uint32_t colour);
    // The raised (or sunken) two-pixel edge of a button or a well.
    void bevel(const DialogRect& rect, bool raised);
    // The pixels of `picture` (w × h, 0xAARRGGBB, alpha 0 clear) stretched over `rect`.
    void stretch(const std::vector<uint32_t>& picture, int32_t w, int32_t h, const DialogRect& rect);
    // A whole-factor magnification of this picture.
    DialogImage magnified(int32_t factor) const;
};

// Writes the picture as a PNG file at `hostPath`; false when it cannot be written.
bool writePicture(const DialogImage& image, const std::string& hostPath);

// The colours of the controls, as the original system's standard scheme drew them.
constexpr uint32_t kFaceColour = 0xD4D0C8;
constexpr uint32_t kHighlightColour = 0xFFFFFF;
constexpr uint32_t kLightColour = 0xE8E6E2;
constexpr uint32_t kShadowColour = 0x808080;
constexpr uint32_t kDarkShadowColour = 0x404040;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kGreyTextColour = 0x808080;
constexpr uint32_t kWindowColour = 0xFFFFFF;
constexpr uint32_t kSelectionColour = 0x0A246A;
constexpr uint32_t kSelectedTextColour = 0xFFFFFF;

}  // namespace vela::platform
