/*
 * Reduces the faces fontconfig lists for Japanese to a single entry per family name. Faces without
 * outlines or a fixed pitch drop out first. The rest become candidates, each compared with the one
 * already held under its name, so the better style stays. The map's byte order then becomes the
 * order of the result.
 */
#include "platform/font_list.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/font_pattern.h"

namespace vela::platform {

namespace {

// One font file's face as fontconfig describes it.
struct Candidate {
    InstalledFont font;
    int weightDistance = 0;  // from the regular weight: the family's regular style comes first
    bool italic = false;
};

bool qualifies(FcPattern* pattern) {
    if (!hasOutlines(pattern)) return false;
    // Fixed pitch: every character one or two cells wide ("dual" is how fontconfig marks
    // the Japanese fonts whose single-byte characters are half as wide).
    int spacing = patternInteger(pattern, FC_SPACING, FC_PROPORTIONAL);
    return spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
}

// A strict order: upright before slanted, then nearest to the regular weight. An upright bold thus
// beats an italic regular. File path and face index settle ties, so the choice does not hang on
// the order fontconfig returns.
bool preferred(const Candidate& a, const Candidate& b) {
    if (a.italic != b.italic) return !a.italic;
    if (a.weightDistance != b.weightDistance) return a.weightDistance < b.weightDistance;
    if (a.font.file != b.font.file) return a.font.file < b.font.file;
    return a.font.faceIndex < b.font.faceIndex;
}

}  // namespace

std::vector<InstalledFont> listInstalledFonts() {
    std::vector<InstalledFont> fonts;
    if (!FcInit()) return fonts;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    // The argument list is variadic, so its end needs a null of pointer type. A property left out
    // here would be absent from the returned patterns and read as its fallback.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_OUTLINE, FC_FONTFORMAT,
                                            FC_SPACING, FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::map<std::string, Candidate> byName;  // ordered by name bytes
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (!qualifies(font)) continue;
        std::vector<std::string> names = familyNames(font);
        std::string_view file = patternString(font, FC_FILE, 0);
        if (names.empty() || file.empty()) continue;
        Candidate candidate;
        candidate.font.name = names.front();
        candidate.font.aliases = names;
        candidate.font.file = std::string(file);
        candidate.font.faceIndex = patternInteger(font, FC_INDEX, 0);
        // A face without a weight counts as regular, distance 0; bold (200) against regular (80)
        // gives 120.
        candidate.weightDistance = std::abs(patternInteger(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR);
        candidate.italic = patternInteger(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        auto [place, added] = byName.emplace(candidate.font.name, candidate);
        if (!added && preferred(candidate, place->second)) place->second = candidate;
    }
    // `file` points into this set, but the candidates hold copies, so they outlive it.
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcLangSetDestroy(languages);
    FcPatternDestroy(pattern);
    for (auto& [name, candidate] : byName) {
        if (fonts.size() >= kMaxListedFonts) break;
        fonts.push_back(std::move(candidate.font));
    }
    return fonts;
}

}  // namespace vela::platform
