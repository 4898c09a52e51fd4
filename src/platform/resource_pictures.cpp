/*
 * Turns the text form of a picture into ARGB pixels. parseResourcePicture works in two phases:
 * header lines set the size, hotspot and colour table, and after the pixels line each line is a
 * row whose characters are looked up in that table. The first problem ends the parse, with the
 * number of the last line read in the error. resourcePicture finds a built-in text by its number,
 * runs the same parser and drops the error text.
 */
#include "platform/resource_pictures.h"

#include <array>
#include <charconv>
#include <sstream>

#include "platform/resource_texts.h"

namespace vela::platform {

namespace {

constexpr int32_t kMaxPictureSide = 256;
constexpr uint32_t kOpaque = 0xFF000000u;

// The whole word must be a number that fits: "12x", a missing word and an overflowing value all
// fail. Negative numbers pass, so callers check the range.
bool readNumber(std::istringstream& words, int32_t& number) {
    std::string word;
    if (!(words >> word)) return false;
    auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), number);
    return problem == std::errc() && end == word.data() + word.size();
}

bool readColour(std::istringstream& words, std::array<std::optional<uint32_t>, 256>& colours) {
    std::string symbol, value;
    if (!(words >> symbol >> value) || symbol.size() != 1) return false;
    uint32_t argb = 0;
    // Exactly six hexadecimal digits are accepted and made opaque, so FF0000 becomes 0xFFFF0000.
    // The word none leaves 0, which is fully clear.
    if (value != "none") {
        auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), argb, 16);
        if (problem != std::errc() || end != value.data() + value.size() || value.size() != 6) return false;
        argb |= kOpaque;
    }
    // The cast keeps bytes from 0x80 up from becoming negative indexes. A clear colour is stored
    // as 0, which differs from an entry without a value, a character never declared. A repeated
    // character takes its latest colour.
    colours[static_cast<unsigned char>(symbol[0])] = argb;
    return true;
}

}  // namespace

std::optional<ResourcePicture> parseResourcePicture(std::string_view text, std::string& error) {
    ResourcePicture picture;
    std::array<std::optional<uint32_t>, 256> colours{};
    std::istringstream lines{std::string(text)};
    std::string line;
    int32_t lineNumber = 0;
    bool inPixels = false;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Rows are handled before the test for comments and blank lines, so a row may start with #
        // if that character has a colour.
        if (inPixels) {
            // Once the picture is full, the rest of the text is ignored.
            if (static_cast<int32_t>(picture.argb.size()) == picture.width * picture.height) break;
            if (static_cast<int32_t>(line.size()) != picture.width) return fail("a row of the wrong length");
            for (char symbol : line) {
                const std::optional<uint32_t>& colour = colours[static_cast<unsigned char>(symbol)];
                if (!colour) return fail(std::string("the character '") + symbol + "' has no colour");
                picture.argb.push_back(*colour);
            }
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "size") {
            if (!readNumber(words, picture.width) || !readNumber(words, picture.height) || picture.width <= 0 ||
                picture.height <= 0 || picture.width > kMaxPictureSide || picture.height > kMaxPictureSide) {
                return fail("size needs a width and a height of 1 to 256");
            }
        } else if (keyword == "hotspot") {
            if (!readNumber(words, picture.hotspotX) || !readNumber(words, picture.hotspotY)) {
                return fail("hotspot needs two numbers");
            }
        } else if (keyword == "colour") {
            if (!readColour(words, colours)) return fail("colour needs a character and RRGGBB or none");
        } else if (keyword == "pixels") {
            // The width stays 0 until a size line has been read.
            if (picture.width == 0) return fail("pixels before size");
            inPixels = true;
        } else {
            return fail("unknown keyword '" + keyword + "'");
        }
    }
    // An empty picture would pass the first test, as 0 equals 0 * 0, so a text without a size line
    // is caught by its width.
    if (static_cast<int32_t>(picture.argb.size()) != picture.width * picture.height || picture.width == 0) {
        return fail("fewer rows than the size says");
    }
    // Checked last because the hotspot line may come before the size line. A picture 16 wide takes
    // 0 to 15.
    if (picture.hotspotX < 0 || picture.hotspotX >= picture.width || picture.hotspotY < 0 ||
        picture.hotspotY >= picture.height) {
        return fail("the hotspot lies outside the picture");
    }
    return picture;
}

std::optional<ResourcePicture> resourcePicture(int32_t number) {
    for (const ResourceText& resource : resourceTexts()) {
        if (resource.number != number) continue;
        std::string error;
        return parseResourcePicture(resource.text, error);
    }
    return std::nullopt;
}

}  // namespace vela::platform
