// The Japanese face the system's font configuration matches for a face name: what text is
// drawn with when no installed font qualifies for the font list (a desktop with only
// proportional Japanese fonts).
#pragma once

#include <optional>
#include <string_view>

#include "platform/font_list.h"

namespace vela::platform {

// The installed face with Japanese coverage and outlines that fontconfig ranks first for
// `faceCp932`: the named family where it is installed (whatever its pitch), else the
// system's Japanese serif (Mincho-style) face when `mincho`, else its Japanese sans-serif
// face. Of a font collection the face named as its Japanese one is taken (a Japanese family
// name, or "JP" in the name), as collections hold a face for each CJK language. None when
// no installed face covers Japanese.
std::optional<InstalledFont> matchJapaneseFont(std::string_view faceCp932, bool mincho);

}  // namespace vela::platform
