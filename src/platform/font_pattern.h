// Reading fontconfig's description of a font face: its strings, numbers, outlines and family
// names.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <string_view>
#include <vector>

namespace vela::platform {

// The `n`th value of a string property; empty when there is none.
std::string_view patternString(FcPattern* pattern, const char* object, int n);

int patternInteger(FcPattern* pattern, const char* object, int fallback);

// Whether the face has TrueType or OpenType outlines.
bool hasOutlines(FcPattern* pattern);

// The family names in code page 932, the Japanese one first; those that code page 932
// cannot hold and the at-sign names of the vertical-writing variants are left out.
std::vector<std::string> familyNames(FcPattern* pattern);

}  // namespace vela::platform
