#include "text/font_choice.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "messages.h"
#include "platform/cp932.h"
#include "platform/font_match.h"
#include "shell/error_log.h"

namespace vela {

namespace {

// The original system's default faces, in the order start-up looks for them.
constexpr std::string_view kDefaultMinchoFace = "ＭＳ 明朝";
constexpr std::string_view kDefaultGothicFace = "ＭＳ ゴシック";

std::string cp932(std::string_view utf8) { return platform::utf8ToCp932(utf8).value_or(std::string(utf8)); }

// What names a font of each style: its Japanese and its English word.
const std::vector<std::string>& styleMarks(FaceStyle style) {
    static const std::vector<std::string> mincho{cp932("明朝"), "mincho"};
    static const std::vector<std::string> gothic{cp932("ゴシック"), "gothic"};
    return style == FaceStyle::Mincho ? mincho : gothic;
}

// Whether `needle` occurs in `haystack` starting on a character (never on the trail byte
// of a double-byte character); ASCII letters match either case when asked.
bool containsAligned(std::string_view haystack, std::string_view needle, bool ignoreCase = false) {
    auto same = [ignoreCase](char a, char b) {
        // std::tolower is undefined for negative values, which bytes from 0x80 up would be where
        // char is signed, hence the casts.
        return ignoreCase ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b))
                          : a == b;
    };
    for (size_t position = 0; position + needle.size() <= haystack.size();) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<ptrdiff_t>(position), same)) {
            return true;
        }
        bool doubleByte = platform::isLeadByte(static_cast<unsigned char>(haystack[position])) &&
                          position + 1 < haystack.size();
        // Stepping by whole characters keeps a match off a trail byte: "ア" is 0x83 0x41, so a
        // search for "A" (0x41) goes from position 0 to 2 and does not stop at 1.
        position += doubleByte ? 2 : 1;
    }
    return needle.empty();
}

// The result points into `fonts`, so the list must outlive it.
const platform::InstalledFont* firstContaining(const std::vector<platform::InstalledFont>& fonts,
                                               std::string_view text) {
    for (const platform::InstalledFont& font : fonts) {
        if (containsAligned(font.name, text)) return &font;
    }
    return nullptr;
}

bool namesStyle(std::string_view name, FaceStyle style) {
    const std::vector<std::string>& marks = styleMarks(style);
    return std::any_of(marks.begin(), marks.end(), [name](const std::string& mark) { return containsAligned(name, mark, true); });
}

bool hasStyle(const platform::InstalledFont& font, FaceStyle style) {
    // The style is looked for in all of the font's aliases, so a font counts when just one of its
    // family names carries a mark.
    return std::any_of(font.aliases.begin(), font.aliases.end(),
                       [style](const std::string& alias) { return namesStyle(alias, style); });
}

// The first font of the style, else the first font; none for an empty list.
const platform::InstalledFont* fallbackFont(const std::vector<platform::InstalledFont>& fonts, FaceStyle style) {
    auto styled = std::find_if(fonts.begin(), fonts.end(), [style](const auto& font) { return hasStyle(font, style); });
    if (styled != fonts.end()) return &*styled;
    return fonts.empty() ? nullptr : &fonts.front();
}

// When no installed font qualifies: the Japanese face the system matches for the name, as
// the original system's font mapper found one for any name; the first time a run needs
// one, the error log says which (or that there is none).
std::optional<platform::InstalledFont> substituteFont(Engine& engine, std::string_view name, FaceStyle style) {
    std::optional<platform::InstalledFont> font = platform::matchJapaneseFont(name, style == FaceStyle::Mincho);
    if (!engine.text.substituteLogged) {
        engine.text.substituteLogged = true;
        logError(engine, msg(Msg::Information),
                 font ? formatText(msg(Msg::TextFontSubstitute), font->name.c_str()) : msg(Msg::NoTextFont));
    }
    return font;
}

const std::optional<platform::InstalledFont>& resolvedFont(Engine& engine, ResolvedFace& face, std::string_view name,
                                                           FaceStyle style) {
    if (!face.resolved || face.requested != name) {
        face.requested = std::string(name);
        face.font = fontForFace(platform::listInstalledFonts(), name, style);
        if (!face.font) face.font = substituteFont(engine, name, style);
        face.resolved = true;
    }
    return face.font;
}

}  // namespace

void setFontFace(Engine& engine, std::string_view name) {
    // Copies the name, cut to the byte limit, so the caller's font list may go away afterwards.
    engine.text.fontFace = std::string(name.substr(0, kMaxFontFaceBytes));
}

bool findFont(Engine& engine, std::string_view textCp932) {
    const std::vector<platform::InstalledFont> fonts = platform::listInstalledFonts();
    // An empty text matches at once and so selects the first listed font.
    const platform::InstalledFont* found = firstContaining(fonts, textCp932);
    if (!found) return false;
    setFontFace(engine, found->name);
    return true;
}

void chooseStartupFont(Engine& engine) {
    if (!engine.text.fontFace.empty()) return;
    if (findFont(engine, cp932(kDefaultMinchoFace)) || findFont(engine, cp932(kDefaultGothicFace))) return;
    const std::vector<platform::InstalledFont> fonts = platform::listInstalledFonts();
    const platform::InstalledFont* fallback = fallbackFont(fonts, FaceStyle::Mincho);
    if (!fallback) {
        // The face stays unset; the entry says which face text will be drawn with instead.
        substituteFont(engine, "", FaceStyle::Mincho);
        return;
    }
    setFontFace(engine, fallback->name);
    logError(engine, msg(Msg::Information), formatText(msg(Msg::TextFontFallback), fallback->name.c_str()));
}

std::optional<platform::InstalledFont> fontForFace(const std::vector<platform::InstalledFont>& fonts,
                                                   std::string_view faceCp932, FaceStyle fallbackStyle) {
    for (const platform::InstalledFont& font : fonts) {
        // Whole names are compared byte for byte, case included; a name differing only in case
        // goes on to the style fallback. The font is returned by value, so it outlives the list.
        if (std::find(font.aliases.begin(), font.aliases.end(), faceCp932) != font.aliases.end()) return font;
    }
    const platform::InstalledFont* fallback = fallbackFont(fonts, fallbackStyle);
    if (!fallback) return std::nullopt;
    return *fallback;
}

const std::optional<platform::InstalledFont>& textFont(Engine& engine) {
    // A face that is not installed is drawn with a font of its style ("ＭＳ ゴシック" of a
    // game made elsewhere with the first Gothic font), Mincho when the name tells none.
    const std::string& face = engine.text.fontFace;
    ResolvedFace& resolved = engine.text.textFace;
    if (resolved.resolved && resolved.requested == face) return resolved.font;
    FaceStyle style = namesStyle(face, FaceStyle::Gothic) ? FaceStyle::Gothic : FaceStyle::Mincho;
    return resolvedFont(engine, resolved, face, style);
}

const std::optional<platform::InstalledFont>& gothicFont(Engine& engine) {
    static const std::string gothic = cp932(kDefaultGothicFace);
    return resolvedFont(engine, engine.text.gothicFace, gothic, FaceStyle::Gothic);
}

}  // namespace vela
