/*
 * Wraps fontconfig's property getters so that a missing value becomes an empty string or a
 * fallback, and builds the outline test and the family name list on them.
 */
#include "platform/font_pattern.h"

#include <algorithm>
#include <optional>

#include "platform/cp932.h"

namespace vela::platform {

namespace {

constexpr char kVerticalVariantMark = '@';

}  // namespace

// The view points into the pattern's own storage and is valid only while the pattern lives. An
// index past the last value gives an empty view, which ends the loops over family names.
std::string_view patternString(FcPattern* pattern, const char* object, int n) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int patternInteger(FcPattern* pattern, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

bool hasOutlines(FcPattern* pattern) {
    FcBool outline = FcFalse;
    if (FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
    std::string_view format = patternString(pattern, FC_FONTFORMAT, 0);
    return format == "TrueType" || format == "CFF";
}

std::vector<std::string> familyNames(FcPattern* pattern) {
    std::vector<std::string> names;
    int japanese = -1;
    for (int n = 0;; ++n) {
        std::string_view family = patternString(pattern, FC_FAMILY, n);
        if (family.empty()) break;
        std::optional<std::string> converted = utf8ToCp932(family);
        if (!converted || converted->empty() || (*converted)[0] == kVerticalVariantMark) continue;
        if (japanese < 0 && patternString(pattern, FC_FAMILYLANG, n) == "ja") {
            // Counts kept names, not `n`, since skipped families would shift the position.
            japanese = static_cast<int>(names.size());
        }
        names.push_back(*converted);
    }
    // Moves the Japanese name to the front and keeps the others in order: with `japanese` 2, A B J
    // C becomes J A B C.
    if (japanese > 0) std::rotate(names.begin(), names.begin() + japanese, names.begin() + japanese + 1);
    return names;
}

}  // namespace vela::platform
