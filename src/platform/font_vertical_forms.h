// The vertical-writing forms of a font: the glyph substitutions its layout table lists
// under the feature "vert" (turned brackets, long vowel marks, small kana set higher).
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

namespace vela::platform {

// Glyph index to the index of its vertical form, from the bytes of a font's GSUB table.
// Damaged or missing tables give fewer or no forms, never a read outside the bytes.
std::unordered_map<uint32_t, uint32_t> readVerticalForms(std::span<const uint8_t> gsub);

}  // namespace vela::platform
