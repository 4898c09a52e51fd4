/*
 * Reads a stored PNG and compares it with a drawn picture; when asked to update, it first
 * overwrites the PNG, then still reads it back and compares.
 */
#include "dialog_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dialog_text.h"
#include "platform/png_image.h"

namespace vela::testing {

void expectPicture(const platform::DialogImage& picture, const std::string& name) {
    std::filesystem::path path = std::filesystem::path(VELA_SOURCE_DIR) / "tests" / "data" / (name + ".png");
    // Any value turns this on, even 0 or an empty one, since only the variable's presence is
    // tested.
    if (std::getenv("VELA_UPDATE_EXPECTED")) {
        ASSERT_TRUE(platform::writePicture(picture, path.string()));
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    platform::PngReadResult expected = platform::readPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(expected.ok) << path << ": " << expected.error;
    // The loop indexes both images by the picture's pixel number, so unequal sizes must stop here.
    ASSERT_EQ(expected.image.width, picture.width) << name;
    ASSERT_EQ(expected.image.height, picture.height) << name;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint8_t* rgb = &expected.image.rgba[i * 4];
        // Bytes 0x10, 0x20, 0x30 give 0x00102030; the PNG's alpha is ignored, but the picture's
        // top byte must be 0.
        uint32_t wanted = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        ASSERT_EQ(picture.pixels[i], wanted) << name << " differs at " << i % static_cast<size_t>(picture.width) << ","
                                             << i / static_cast<size_t>(picture.width);
    }
}

bool dialogFontInstalled() {
    std::optional<platform::InstalledFont> font = platform::findDialogFont();
    // Finding some other font also gives false.
    return font && font->file.find("ipagp") != std::string::npos;
}

}  // namespace vela::testing
