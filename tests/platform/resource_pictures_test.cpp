/*
 * Tests pictures that are looked up by number or parsed from text, where keyword lines declare
 * size, hotspot and colours and rows of characters then name one colour per pixel. A failed parse
 * gives an empty result and puts its reason in the string passed in.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/resource_pictures.h"

namespace vela::platform {
namespace {

TEST(ResourcePictures, EveryIconCursorAndThePlaceholderIsBuiltIn) {
    std::vector<int32_t> numbers = {kNormalIcon, kMinimisedIcon, 120};
    numbers.insert(numbers.end(), std::begin(kCursorPictures), std::end(kCursorPictures));
    for (int32_t number : numbers) {
        std::optional<ResourcePicture> picture = resourcePicture(number);
        // An assertion that ends the test here keeps the next line from reading an empty optional.
        ASSERT_TRUE(picture) << number;
        EXPECT_EQ(picture->argb.size(), static_cast<size_t>(picture->width * picture->height)) << number;
    }
    EXPECT_FALSE(resourcePicture(999));
}

TEST(ResourcePictures, ReadsColoursHotspotAndRows) {
    std::string error;
    auto picture = parseResourcePicture("# two by two\nsize 2 2\nhotspot 1 0\ncolour . none\ncolour # 102030\n"
                                        "pixels\n.#\n#.\n",
                                        error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->hotspotX, 1);
    // The colour none becomes 0, fully transparent, while six hex digits gain the alpha 0xFF.
    // Pixels follow the text, row by row and left to right.
    EXPECT_EQ(picture->argb, (std::vector<uint32_t>{0, 0xFF102030, 0xFF102030, 0}));
}

TEST(ResourcePictures, AWrongTextSaysWhere) {
    const char* wrong[] = {
        "size 2 2\ncolour . none\npixels\n..\n",          // a row missing
        "size 2 2\ncolour . none\npixels\n...\n..\n",     // a row too long
        "size 2 1\npixels\n.x\n",                         // a character without a colour
        "size 0 4\n",                                     // no size
        "size 2 1\nhotspot 5 0\ncolour . none\npixels\n..\n",  // the hotspot outside
        "shape 2 2\n",                                    // an unknown keyword
        "size 2 1\ncolour . 12345\npixels\n..\n",         // a colour of five digits
    };
    for (const char* text : wrong) {
        std::string error;
        EXPECT_FALSE(parseResourcePicture(text, error)) << text;
        // Only the word is looked for, so the rest of the message may change freely.
        EXPECT_NE(error.find("line"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vela::platform
