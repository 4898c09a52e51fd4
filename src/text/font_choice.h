// The choice of the text font: the font list's name search (autofontsel and start-up), the
// start-up default, and the installed font every face name is drawn with.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine.h"
#include "platform/font_list.h"

namespace vela {

enum class FaceStyle { Mincho, Gothic };

// Makes `name` the text font's face, cut to the face name's capacity.
void setFontFace(Engine& engine, std::string_view nameCp932);

// Makes the first listed font whose name contains `text` (a match never starting on the
// second byte of a double-byte character) the text font: true; false leaves it unchanged.
bool findFont(Engine& engine, std::string_view textCp932);

// At start-up when no face is set: the first font whose name contains "ＭＳ 明朝", else
// "ＭＳ ゴシック"; when neither is installed the first Mincho-style font, else the first
// font, and one error-log entry that says which. When no font qualifies the face stays
// unset and the entry names the face text will be drawn with instead.
void chooseStartupFont(Engine& engine);

// The font a face name is drawn with: the listed font with that name (any of its family
// names); for a name that is not installed the fallback of that style (the first
// Mincho-style or Gothic-style font, else the first font). None when no font qualifies.
std::optional<platform::InstalledFont> fontForFace(const std::vector<platform::InstalledFont>& fonts,
                                                   std::string_view faceCp932, FaceStyle fallbackStyle);

// The font the text face (or, for "・", the Gothic face) is drawn with now: the font
// fontForFace gives, else, when no font qualifies, the Japanese face the system matches for
// the name (its style's face first), said once a run in the error log.
const std::optional<platform::InstalledFont>& textFont(Engine& engine);
const std::optional<platform::InstalledFont>& gothicFont(Engine& engine);

}  // namespace vela
