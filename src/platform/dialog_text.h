// The text of dialogs and boxes: the face that stands for the dialogs' "ＭＳ Ｐゴシック" 9 pt
// (a proportional Japanese Gothic, as fontconfig finds one), text measured and drawn with the
// engine's own glyph renderer, and the dialog units its size gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dialog_image.h"
#include "platform/font_library.h"
#include "platform/font_list.h"

namespace vela::platform {

constexpr int32_t kDialogFontPixels = 12;  // the cell of a 9-point font at 96 dots an inch

// The font dialogs are drawn with: the first installed of the dialog face and the
// proportional Japanese Gothics that stand for it; none when no Japanese font is installed.
// Looked for once a run.
std::optional<InstalledFont> findDialogFont();

// The character of code page 932 text at `position`, which moves past it: a byte, or lead
// << 8 | trail (a lead byte at the end pairs with 0).
uint16_t nextCharacter(std::string_view text, size_t& position);

class DialogText {
public:
    // `width` 0: the font's own proportions at `height`.
    DialogText(FontLibrary& library, std::optional<InstalledFont> font, int32_t width, int32_t height);

    int32_t lineHeight() const { return height_; }
    const std::optional<InstalledFont>& font() const { return font_; }
    int32_t advance(uint16_t code);
    int32_t width(std::string_view text);
    // Draws a line with its cell's top-left corner at (x, y), only inside `clip`. A character
    // the font cannot show (a broken double-byte pair among them) is a hollow box.
    void draw(DialogImage& image, int32_t x, int32_t y, std::string_view text, uint32_t colour, const DialogRect& clip);

private:
    FontLibrary& library_;
    std::optional<InstalledFont> font_;
    int32_t width_ = 0, height_ = 0;
    std::unordered_map<uint16_t, int32_t> advances_;
};

// The lines `text` makes at most `maxWidth` pixels wide: broken at its line feeds, else
// after the last space that fits or, where there is none (Japanese text), before the first
// character that does not fit. Carriage returns are dropped.
std::vector<std::string> wrapText(DialogText& font, std::string_view text, int32_t maxWidth);

// The dialog's base units: the average width of the Latin letters and the line height, of
// which a dialog unit is a quarter across and an eighth down.
struct DialogUnits {
    int32_t baseX = 6, baseY = kDialogFontPixels;
    int32_t x(int32_t units) const { return (units * baseX + 2) / 4; }
    int32_t y(int32_t units) const { return (units * baseY + 4) / 8; }
};

DialogUnits dialogUnits(DialogText& text);

}  // namespace vela::platform
