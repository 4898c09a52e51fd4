// The behaviours of the C runtime the game scripts were written against (the 32-bit
// Microsoft runtime), where they differ from this host's C library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vela {

// atoi: optional white space and sign, then decimal digits; an overflowing number wraps
// modulo 2^32 (the runtime accumulates without a check).
int32_t crtAtoi(std::string_view text);

// atof: optional white space and sign, digits with an optional fraction and an exponent
// introduced by e, E, d or D. No hexadecimal, infinity or not-a-number forms.
double crtAtof(std::string_view text);

// Conversion of a float to a 32-bit integer, truncating toward zero; values that do not
// fit (and not-a-number) give the processor's "integer indefinite" -2147483648.
int32_t crtFloatToInt(double value);

// rand(): state := state * 214013 + 2531011, yields (state >> 16) & 0x7FFF.
constexpr int32_t crtRand(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

// printf "%f" (six decimals): at most 17 significant digits, the rest zeros, and the
// runtime's texts for infinities and not-a-number ("1.#INF00", "-1.#IND00", "1.#QNAN0").
std::string crtFormatReal(double value);

// printf padding to a field width: right-justified with spaces, or with zeros ("%0*d",
// "%0*f", and "%0*s", which this runtime pads with zeros too) placed after a leading sign
// of a number.
std::string crtPadField(std::string text, int32_t width, bool zeroPad, bool isNumber);

// _mbbtombc for code page 932: the double-byte counterpart of a single-byte character
// (ASCII 0x20-0x7E and half-width katakana 0xA1-0xDF); other bytes come back unchanged.
uint16_t crtMbbToMbc(uint8_t byte);

}  // namespace vela
