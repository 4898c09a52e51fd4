// Dialog pictures compared with the expected ones in tests/data, pixel for pixel (set
// VELA_UPDATE_EXPECTED to write new expected pictures instead).
#pragma once

#include <string>

#include "platform/dialog_image.h"

namespace vela::testing {

// Fails the test with the first differing pixel, or when the sizes differ.
void expectPicture(const platform::DialogImage& picture, const std::string& name);

// Whether the dialog font is installed (the pictures were made with IPAPGothic).
bool dialogFontInstalled();

}  // namespace vela::testing
