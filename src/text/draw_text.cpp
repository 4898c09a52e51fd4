#include "text/draw_text.h"

#include <cstdlib>

#include "platform/cp932.h"
#include "scene/frame_changed.h"
#include "text/font_choice.h"
#include "text/text_renderers.h"

namespace vela {

namespace {

constexpr uint16_t kMiddleDot = 0x8145;  // "・", always drawn with the Gothic face
constexpr int32_t kChangeMargin = 4;     // the reported area reaches this far past the cell
// Heights and pitches beyond this many pixels make no font: such text only advances.
constexpr int64_t kLargestFont = 1 << 16;

// The text font's size as it is made for the text: horizontal text has characters half the
// pitch wide in cells of the height; vertical text turns the two.
struct FontSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t cell = 0;  // vertical text: the cell's side the turned glyphs are placed by
};

FontSize fontSize(const TextRequest& request) {
    auto h = static_cast<int32_t>(std::abs(int64_t{request.height}));
    if (request.height >= 0) return {request.pitch / 2, h, 0};
    return {h / 2, 2 * std::abs(request.pitch / 2), 2 * (h / 2)};
}

bool fontCanBeMade(const TextRequest& request) {
    return std::abs(int64_t{request.height}) <= kLargestFont && std::abs(int64_t{request.pitch}) <= kLargestFont;
}

}  // namespace

void drawText(Engine& engine, Frame& frame, const TextRequest& request) {
    if (request.x < 0 || request.y < 0) return;
    bool vertical = request.height < 0;
    // The advance down a vertical line, as 32-bit positions wrap.
    auto h = static_cast<int32_t>(static_cast<uint32_t>(std::abs(int64_t{request.height})));
    bool drawable = fontCanBeMade(request);
    FontSize size = drawable ? fontSize(request) : FontSize{};
    bool oversampled = request.renderer != kOneBitRenderer;
    OutlineStyle outline{request.colour, request.edge, request.background, static_cast<uint32_t>(request.renderer)};
    int32_t x = request.x, y = request.y;
    std::string_view text = request.text;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        bool doubleByte = platform::isLeadByte(lead);
        uint16_t code = lead;
        if (doubleByte) {
            // A lead byte at the very end pairs with the terminating zero.
            auto trail = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : 0);
            code = static_cast<uint16_t>(lead << 8 | trail);
        }
        i += doubleByte ? 2 : 1;

        const std::optional<platform::InstalledFont>& font = code == kMiddleDot ? gothicFont(engine) : textFont(engine);
        if (font && drawable) {
            GlyphKey key{fontNumber(engine.text.glyphs, *font), code, vertical && doubleByte, oversampled,
                         size.width, size.height, size.cell};
            CachedGlyph& glyph = cachedGlyph(engine.text.glyphs, engine.text.fonts, *font, key);
            if (request.renderer == kOneBitRenderer) {
                drawOneBitGlyph(frame, glyph, x, y, request.colour);
            } else if (request.renderer == kSmoothRenderer) {
                drawSmoothGlyph(frame, glyph, x, y, request.colour, request.background);
            } else {
                drawOutlinedGlyph(frame, glyph, x, y, outline);
            }
        }
        frameChanged(engine, frame, x, y);
        frameChanged(engine, frame, wrappingSum(x, wrappingSum(request.pitch, kChangeMargin)),
                     wrappingSum(y, wrappingSum(h, kChangeMargin)));
        if (vertical) {
            y = wrappingSum(y, h);
        } else {
            x = wrappingSum(x, doubleByte ? request.pitch : request.pitch / 2);
        }
    }
}

}  // namespace vela
