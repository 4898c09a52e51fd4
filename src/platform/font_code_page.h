// Code page 932 characters as Unicode code points, for finding glyphs in fonts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace vela::platform {

constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Converts through one conversion handle held open, each table of 256 codes (the single
// bytes, or the characters of one lead byte) filled at its first use; the handle and the
// tables are made at the first conversion.
class CodePageTable {
public:
    CodePageTable();
    ~CodePageTable();
    CodePageTable(const CodePageTable&) = delete;
    CodePageTable& operator=(const CodePageTable&) = delete;

    // A byte (0-255) or lead byte << 8 | trail byte; kNoCodePoint for no character.
    char32_t codePoint(uint16_t code);

private:
    static constexpr size_t kCodes = 65536;
    void fillTable(uint32_t lead);
    bool opened_ = false;
    void* converter_ = nullptr;  // the iconv handle, or (void*)-1 when it cannot be opened
    std::array<bool, 256> filled_{};
    std::unique_ptr<std::array<char32_t, kCodes>> points_;
};

}  // namespace vela::platform
