// What text rendering keeps for the run: the text font's face name, the font layer with its
// open fonts, the kept glyphs and the fonts the face names were last found as.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/font_library.h"
#include "text/glyph_cache.h"

namespace vela {

constexpr size_t kMaxFontFaceBytes = 255;

// A face name and the installed font drawn for it (none: no installed font can draw
// Japanese).
struct ResolvedFace {
    std::string requested;  // code page 932
    bool resolved = false;
    std::optional<platform::InstalledFont> font;
};

struct TextState {
    std::string fontFace;  // code page 932, at most kMaxFontFaceBytes; empty until chosen
    platform::FontLibrary fonts;
    GlyphCache glyphs;
    ResolvedFace textFace;    // fontFace as last drawn
    ResolvedFace gothicFace;  // the face of "・"
    // Whether the error log has been told that no font qualifies and which face draws
    // instead (told once a run).
    bool substituteLogged = false;
};

}  // namespace vela
