// The font layer: which installed fonts are listed, the vertical forms read from a font's
// layout table (damaged tables included), and glyphs rendered for the text renderers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/font_library.h"
#include "platform/font_vertical_forms.h"

namespace vela::platform {
namespace {

TEST(FontLibrary, ListsFixedPitchJapaneseFamiliesOnceInNameOrder) {
    std::vector<InstalledFont> fonts = listInstalledFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font is installed (scripts/setup installs the IPA fonts)";
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), [](auto& a, auto& b) { return a.name < b.name; }));
    EXPECT_TRUE(std::adjacent_find(fonts.begin(), fonts.end(), [](auto& a, auto& b) { return a.name == b.name; }) ==
                fonts.end());
    for (const InstalledFont& font : fonts) {
        EXPECT_NE(font.name.front(), '@');
        EXPECT_EQ(font.aliases.front(), font.name);
        // The proportional variants of the IPA fonts ("IPA Pゴシック") do not qualify.
        EXPECT_EQ(std::find(font.aliases.begin(), font.aliases.end(), "IPAPGothic"), font.aliases.end());
    }
    auto gothic = std::find_if(fonts.begin(), fonts.end(), [](auto& font) { return font.name == *utf8ToCp932("IPAゴシック"); });
    if (gothic == fonts.end()) return;
    // Its English family name is an alias; rendering gives a glyph with its metrics.
    EXPECT_NE(std::find(gothic->aliases.begin(), gothic->aliases.end(), "IPAGothic"), gothic->aliases.end());
    FontLibrary library;
    GlyphImage image;
    ASSERT_TRUE(library.render(*gothic, GlyphRequest{'A', 12, 24}, image));
    EXPECT_GT(image.rows, 10);
    EXPECT_LE(image.width, 12);
    EXPECT_EQ(image.ascent, 21);  // 1802 of the font's 2048 units of ascent and descent
    EXPECT_LE(image.originY, image.ascent);
    ASSERT_TRUE(library.render(*gothic, GlyphRequest{' ', 12, 24}, image));
    EXPECT_EQ(image.rows, 0);  // a blank glyph draws nothing
    EXPECT_FALSE(library.render(*gothic, GlyphRequest{'A', 12, 0}, image));
    EXPECT_FALSE(library.render(InstalledFont{"none", {"none"}, "/no/such/font.ttf", 0}, GlyphRequest{'A', 12, 24}, image));
}

// A layout table with the feature "vert": one lookup of two single substitutions, one by a
// delta over a glyph list, one by a substitute list over a glyph range.
std::vector<uint8_t> verticalTable() {
    return {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0C, 0x00, 0x1A,  // header: scripts, features, lookups
        0x00, 0x00,                                                  // no scripts
        0x00, 0x01, 'v', 'e', 'r', 't', 0x00, 0x08,                  // one feature
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00,                          // its lookup: number 0
        0x00, 0x01, 0x00, 0x04,                                      // one lookup
        0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x18,  // single substitution, two subtables
        0x00, 0x01, 0x00, 0x06, 0x00, 0x64,                          // delta +100
        0x00, 0x01, 0x00, 0x02, 0x00, 0x05, 0x00, 0x07,              // over glyphs 5 and 7
        0x00, 0x02, 0x00, 0x08, 0x00, 0x01, 0x01, 0x2C,              // glyph 300
        0x00, 0x02, 0x00, 0x01, 0x00, 0x09, 0x00, 0x09, 0x00, 0x00,  // for the range 9-9
    };
}

TEST(FontLibrary, VerticalFormsComeFromTheVertFeatureAndDamageReadsNothingOutside) {
    std::vector<uint8_t> table = verticalTable();
    std::unordered_map<uint32_t, uint32_t> forms = readVerticalForms(table);
    EXPECT_EQ(forms, (std::unordered_map<uint32_t, uint32_t>{{5, 105}, {7, 107}, {9, 300}}));
    // Every cut of the table, and every byte set to 0xFF, reads only within the bytes.
    for (size_t length = 0; length < table.size(); ++length) {
        std::vector<uint8_t> cut(table.begin(), table.begin() + static_cast<ptrdiff_t>(length));
        readVerticalForms(cut);
    }
    for (size_t i = 0; i < table.size(); ++i) {
        std::vector<uint8_t> damaged = table;
        damaged[i] = 0xFF;
        readVerticalForms(damaged);
    }
    if (!listInstalledFonts().empty()) {
        FontLibrary library;
        GlyphImage upright, turned;
        const InstalledFont font = listInstalledFonts().front();
        ASSERT_TRUE(library.render(font, GlyphRequest{0x815B, 12, 24, false}, upright));  // "ー"
        ASSERT_TRUE(library.render(font, GlyphRequest{0x815B, 12, 24, true}, turned));
        EXPECT_GT(upright.width, upright.rows);
        EXPECT_GT(turned.rows, turned.width);
    }
}

}  // namespace
}  // namespace vela::platform
