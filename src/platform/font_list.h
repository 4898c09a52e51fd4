// The installed fonts that text may be drawn with, as fontconfig finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vela::platform {

// The most fonts a list holds; fonts beyond it are left out.
constexpr size_t kMaxListedFonts = 400;

struct InstalledFont {
    // The name the list shows, in code page 932: the Japanese family name when the font has
    // one (as the original system lists "ＭＳ ゴシック"), else its first family name.
    std::string name;
    std::vector<std::string> aliases;  // every family name in code page 932, `name` first
    std::string file;                  // host path of the font file
    int32_t faceIndex = 0;             // the face within the file
};

// The fonts that qualify for text: Japanese coverage, TrueType or OpenType outlines, fixed
// pitch (single-byte characters half as wide as double-byte ones), and a name that does not
// begin with the at sign of the vertical-writing variants. One entry a family (its regular
// style), ordered by name bytes so that every run lists them alike.
std::vector<InstalledFont> listInstalledFonts();

}  // namespace vela::platform
