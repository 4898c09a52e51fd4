/*
 * Finds a Japanese font through fontconfig, then measures, wraps and draws code page 932 text with
 * it. Text is walked one character at a time by nextCharacter, so measuring, wrapping and drawing
 * agree on where a double-byte character begins and ends. DialogText.advance supplies the widths
 * for all three and remembers them by character code. Without a font the text keeps its layout,
 * with hollow boxes in place of glyphs.
 */
#include "platform/dialog_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/cp932.h"

namespace vela::platform {

namespace {

// The dialog face first, then the proportional Gothics that stand for it, in the order a
// Japanese desktop would offer them.
constexpr const char* kDialogFamilies[] = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "IPAexGothic",
                                           "VL PGothic", "Noto Sans CJK JP", "Droid Sans Fallback"};
constexpr FcChar32 kHiraganaA = 0x3042;  // a font without it cannot show the dialogs' text

}  // namespace

namespace {

std::optional<InstalledFont> searchDialogFont() {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    for (const char* family : kDialogFamilies) {
        // Each call appends a family, so the order of the array is the order of preference.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    // fontconfig expects both substitutions to be made on a pattern before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::optional<InstalledFont> found;
    FcChar8* file = nullptr;
    FcCharSet* characters = nullptr;
    // FcFontMatch gives the closest font even when none of the families is installed, so the match
    // counts only if it contains the kana. The file name and character set belong to match and are
    // read before it is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, kHiraganaA)) {
        InstalledFont font;
        font.file = reinterpret_cast<const char*>(file);
        int index = 0;
        // The index picks a face within a collection file that holds several.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) font.faceIndex = index;
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
            font.name = utf8ToCp932(reinterpret_cast<const char*>(family)).value_or("");
        }
        font.aliases = {font.name};
        found = std::move(font);
    }
    if (match) FcPatternDestroy(match);
    FcLangSetDestroy(languages);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

std::optional<InstalledFont> findDialogFont() {
    // A failed search is remembered too, so a font installed later is not noticed during this run.
    static const std::optional<InstalledFont> font = searchDialogFont();  // the fonts stay for the run
    return font;
}

// The caller must keep position below text.size(); it is not checked here. The bytes 0x82 0xA0
// give 0x82A0 and move position by 2, while 0x82 alone at the end gives 0x8200. The unsigned casts
// stop bytes from 0x80 up from turning negative.
uint16_t nextCharacter(std::string_view text, size_t& position) {
    auto lead = static_cast<unsigned char>(text[position++]);
    if (!isLeadByte(lead)) return lead;
    auto trail = static_cast<unsigned char>(position < text.size() ? text[position++] : 0);
    return static_cast<uint16_t>(lead << 8 | trail);
}

DialogText::DialogText(FontLibrary& library, std::optional<InstalledFont> font, int32_t width, int32_t height)
    : library_(library), font_(std::move(font)), width_(width), height_(height) {}

// The width and height never change after construction, so a remembered advance stays valid.
// Failed renders are remembered as well, as the fallback width.
int32_t DialogText::advance(uint16_t code) {
    auto known = advances_.find(code);
    if (known != advances_.end()) return known->second;
    GlyphImage glyph;
    int32_t pixels = 0;
    if (font_ && library_.render(*font_, GlyphRequest{.code = code, .width = width_, .height = height_}, glyph)) {
        pixels = glyph.advance;
    }
    // A character without a glyph still takes the room of its hollow box.
    if (pixels <= 0 && code >= 0x20) pixels = height_ / 2;
    advances_.emplace(code, pixels);
    return pixels;
}

int32_t DialogText::width(std::string_view text) {
    int32_t total = 0;
    for (size_t i = 0; i < text.size();) total += advance(nextCharacter(text, i));
    return total;
}

void DialogText::draw(DialogImage& image, int32_t x, int32_t y, std::string_view text, uint32_t colour,
                      const DialogRect& clip) {
    auto inside = [&clip](int32_t px, int32_t py) {
        return px >= clip.x && py >= clip.y && px < clip.x + clip.width && py < clip.y + clip.height;
    };
    for (size_t i = 0; i < text.size();) {
        uint16_t code = nextCharacter(text, i);
        int32_t step = advance(code);
        // Characters starting at or past the right edge are not drawn. One that begins inside may
        // still overhang, so each pixel is tested as well.
        if (x >= clip.x + clip.width) break;
        GlyphImage glyph;
        bool rendered = font_ && library_.render(*font_, GlyphRequest{.code = code, .width = width_, .height = height_}, glyph);
        if (rendered && glyph.advance > 0) {
            for (int32_t row = 0; row < glyph.rows; ++row) {
                const uint8_t* bits = glyph.bits + static_cast<ptrdiff_t>(row) * glyph.rowBytes;
                for (int32_t column = 0; column < glyph.width; ++column) {
                    // The bitmap has one bit a pixel, leftmost in the high bit: column 10 is byte
                    // 1, mask 0x20.
                    if (!(bits[column >> 3] & (0x80 >> (column & 7)))) continue;
                    // Rows are placed from the baseline at y + ascent: with y 100, ascent 10 and
                    // originY 8, row 0 lands on 102.
                    int32_t px = x + glyph.originX + column, py = y + glyph.ascent - glyph.originY + row;
                    if (inside(px, py)) image.set(px, py, colour);
                }
            }
        } else if (code >= 0x20 && step > 2) {
            // The box leaves a pixel free on either side: a step of 6 at height 12 gives a box 4
            // wide and 6 high, 3 below the top.
            DialogRect box{x + 1, y + height_ / 4, step - 2, height_ / 2};
            for (int32_t px = box.x; px < box.x + box.width; ++px) {
                for (int32_t py : {box.y, box.y + box.height - 1}) if (inside(px, py)) image.set(px, py, colour);
            }
            for (int32_t py = box.y; py < box.y + box.height; ++py) {
                for (int32_t px : {box.x, box.x + box.width - 1}) if (inside(px, py)) image.set(px, py, colour);
            }
        }
        x += step;
    }
}

std::vector<std::string> wrapText(DialogText& font, std::string_view text, int32_t maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    int32_t lineWidth = 0;
    size_t lastSpace = std::string::npos;  // where in `line` the last space stands
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        uint16_t code = nextCharacter(text, i);
        if (code == '\r') continue;
        if (code == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
            lastSpace = std::string::npos;
            continue;
        }
        int32_t step = font.advance(code);
        // A character wider than maxWidth is still put on an empty line, since breaking there
        // would only add a blank one.
        if (lineWidth + step > maxWidth && !line.empty()) {
            std::string rest;
            // With 6-pixel characters and maxWidth 30, "ab cde" overflows at the e: "ab" becomes a
            // line, and "cd" starts the next one, which the e then joins.
            if (lastSpace != std::string::npos) {
                rest = line.substr(lastSpace + 1);
                line.resize(lastSpace);
            }
            lines.push_back(std::move(line));
            line = std::move(rest);
            lineWidth = font.width(line);
            lastSpace = std::string::npos;
            if (code == ' ') continue;  // a space at the break is not carried over
        }
        if (code == ' ') lastSpace = line.size();
        // Appends all the bytes of the character, so a double-byte pair is never split between
        // lines.
        line.append(text.substr(start, i - start));
        lineWidth += step;
    }
    // The last line is added even when empty, so empty text gives one empty line.
    lines.push_back(std::move(line));
    return lines;
}

DialogUnits dialogUnits(DialogText& text) {
    // The average of the 52 Latin letters, rounded as the original system rounds it.
    int32_t letters = text.width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogUnits units;
    // letters / 26 is twice the average width, so adding 1 and halving rounds a half up: 286 gives
    // 11, then 6. If nothing has a width, the default baseX stays.
    if (letters > 0) units.baseX = std::max(1, (letters / 26 + 1) / 2);
    units.baseY = text.lineHeight();
    return units;
}

}  // namespace vela::platform
