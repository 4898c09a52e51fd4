/*
 * Builds a fontconfig query from the face name, a generic serif or sans-serif family and the
 * Japanese language, then walks the ranked faces for one that can be used. The chosen pattern is
 * copied into an `InstalledFont` before the ranking is freed.
 */
#include "platform/font_match.h"

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/font_pattern.h"

namespace vela::platform {

namespace {

constexpr const char* kJapanese = "ja";
constexpr std::string_view kJapaneseNameMark = " JP";  // "Noto Sans CJK JP", "Source Han Serif JP"

const FcChar8* fcText(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

bool coversJapanese(FcPattern* font) {
    FcLangSet* languages = nullptr;
    // The language set belongs to the pattern and must not be destroyed here.
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch || !languages) return false;
    // A set that differs from "ja" by territory alone still counts as Japanese.
    return FcLangSetHasLang(languages, fcText(kJapanese)) != FcLangDifferentLang;
}

bool usable(FcPattern* font) {
    return hasOutlines(font) && coversJapanese(font) && !patternString(font, FC_FILE, 0).empty() &&
           !familyNames(font).empty();
}

bool namedJapanese(FcPattern* font) {
    for (int n = 0;; ++n) {
        std::string_view family = patternString(font, FC_FAMILY, n);
        if (family.empty()) return false;
        if (patternString(font, FC_FAMILYLANG, n) == kJapanese) return true;
        // The mark must end the name or be followed by a space: "Noto Sans CJK JP Bold" passes,
        // "Some JPFont" does not.
        if (family.ends_with(kJapaneseNameMark) ||
            family.find(std::string(kJapaneseNameMark) + " ") != std::string_view::npos) {
            return true;
        }
    }
}

// The first usable face of the ranking; when it is not named Japanese, the best-ranked face
// of the same file that is.
FcPattern* chooseFace(FcFontSet* ranked) {
    FcPattern* best = nullptr;
    // With usable faces ranked as a.ttc (Korean name), b.ttf, a.ttc (Japanese name), the third is
    // returned; b.ttf is passed over whatever its name. Without a Japanese-named face in a.ttc the
    // first stays.
    for (int i = 0; i < ranked->nfont; ++i) {
        FcPattern* font = ranked->fonts[i];
        if (!usable(font)) continue;
        if (!best) {
            best = font;
            if (namedJapanese(best)) return best;
        } else if (patternString(font, FC_FILE, 0) == patternString(best, FC_FILE, 0) && namedJapanese(font)) {
            return font;
        }
    }
    return best;
}

InstalledFont installedFont(FcPattern* font) {
    InstalledFont installed;
    installed.aliases = familyNames(font);
    // Taking the front is valid because `usable` has already rejected faces with no family name.
    installed.name = installed.aliases.front();
    installed.file = std::string(patternString(font, FC_FILE, 0));
    installed.faceIndex = patternInteger(font, FC_INDEX, 0);
    return installed;
}

}  // namespace

std::optional<InstalledFont> matchJapaneseFont(std::string_view faceCp932, bool mincho) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    std::string face = cp932ToUtf8(faceCp932);
    // The asked family goes in before the generic one, which gives it precedence. An empty
    // conversion leaves the generic family alone to decide.
    if (!face.empty()) FcPatternAddString(pattern, FC_FAMILY, fcText(face.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, fcText(mincho ? "serif" : "sans-serif"));
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, fcText(kJapanese));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Both substitutions must run before the sort: they add the configuration's aliases and fill
    // in the properties the query leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // Untrimmed: the other faces of a collection add no coverage, and trimming would drop them.
    FcResult result = FcResultNoMatch;
    FcFontSet* ranked = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::optional<InstalledFont> found;
    if (ranked) {
        if (FcPattern* chosen = chooseFace(ranked)) found = installedFont(chosen);
        FcFontSetSortDestroy(ranked);
    }
    FcLangSetDestroy(languages);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace vela::platform
