/*
 * Looks up Unicode code points for code page 932 characters, converting through iconv on demand.
 * The first lookup opens the converter and marks the whole table as holding no characters. A
 * lookup then fills the 256 entries that share its high byte, unless that was done before, and
 * reads its answer from memory.
 */
#include "platform/font_code_page.h"

#include <iconv.h>

#include "platform/cp932.h"

namespace vela::platform {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

CodePageTable::CodePageTable() = default;

CodePageTable::~CodePageTable() {
    // Without the opened_ test, the null converter_ of a table never used would reach iconv_close.
    if (opened_ && converter_ != kNoConverter) iconv_close(converter_);
}

char32_t CodePageTable::codePoint(uint16_t code) {
    if (!opened_) {
        opened_ = true;
        converter_ = iconv_open("UTF-32LE", "CP932");
        points_ = std::make_unique<std::array<char32_t, kCodes>>();
        points_->fill(kNoCodePoint);
    }
    uint32_t table = code >> 8;
    if (!filled_[table]) fillTable(table);
    return (*points_)[code];
}

// Lead 0: the single bytes (a lead byte alone is no character); otherwise the characters
// lead byte · 256 + trail byte.
void CodePageTable::fillTable(uint32_t lead) {
    // Set before the checks, so that a lead without characters, or a missing converter, is not
    // tried again; its entries stay kNoCodePoint.
    filled_[lead] = true;
    if (converter_ == kNoConverter || (lead != 0 && !isLeadByte(static_cast<unsigned char>(lead)))) return;
    for (uint32_t low = 0; low < 256; ++low) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(low)};
        char* inPtr = lead == 0 ? in + 1 : in;
        size_t inLeft = lead == 0 ? 1 : 2;
        if (lead == 0 && isLeadByte(static_cast<unsigned char>(low))) continue;
        unsigned char point[4] = {};
        char* outPtr = reinterpret_cast<char*>(point);
        size_t outLeft = sizeof point;
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each character
        // Stored only if the input is used up and exactly four bytes, one code point, come out.
        if (iconv(converter_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            outLeft != 0) {
            continue;
        }
        (*points_)[lead << 8 | low] = static_cast<char32_t>(point[0] | point[1] << 8 | point[2] << 16 | point[3] << 24);
    }
}

}  // namespace vela::platform
