/*
 * Reimplements number parsing, number formatting, padding and character widening so that results
 * follow one fixed runtime and not the host's library. Parsing accepts a leading prefix of the
 * text and ignores the rest, while formatting works on a string of decimal digits so that rounding
 * and zero filling are under its own control. The functions keep no state and can be called
 * independently.
 */
#include "script/crt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vela {

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Text without digits gives 0.
int32_t crtAtoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be:
    // "4294967297" gives 1.
    uint32_t total = 0;
    while (i < text.size() && isDigit(text[i])) total = total * 10u + static_cast<uint32_t>(text[i++] - '0');
    return static_cast<int32_t>(negative ? 0u - total : total);
}

// Copies only the accepted characters into a buffer for strtod, which by itself would also take
// hexadecimal, infinity and not-a-number forms.
double crtAtof(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) number += text[i++], ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && isDigit(text[i])) number += text[i++], ++mantissaDigits;
    }
    // A digit on either side of the point is enough, so ".5" and "5." are numbers but "-." is 0.
    if (mantissaDigits == 0) return 0.0;
    // strchr also finds the terminating zero of its set, so a zero character inside the text must
    // be excluded separately.
    if (i < text.size() && std::strchr("eEdD", text[i]) && text[i] != '\0') {
        // The marker is always written as e, because strtod does not know d: "1d3" becomes "1e3",
        // which is 1000.
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
        size_t exponentDigits = 0;
        while (j < text.size() && isDigit(text[j])) exponent += text[j++], ++exponentDigits;
        // An exponent without digits is dropped whole, so "2e+" reads as 2.
        if (exponentDigits > 0) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

int32_t crtFloatToInt(double value) {
    // The bounds are exclusive and one beyond the integer range below, since -2147483648.5 still
    // truncates to a value that fits. Not-a-number fails both comparisons, so the negated test
    // catches it too; casting such values would be undefined.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace {

constexpr int kRealDecimals = 6;
constexpr int kSignificantDigits = 17;

std::string specialRealText(double value) {
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "1.#INF00";
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    constexpr uint64_t kIndefinite = 0xFFF8000000000000ull;
    constexpr uint64_t kQuietBit = 0x0008000000000000ull;
    // This pattern has the quiet bit set as well, so it must be tested before the general case.
    if (bits == kIndefinite) return "-1.#IND00";
    return sign + ((bits & kQuietBit) ? "1.#QNAN0" : "1.#SNAN0");
}

}  // namespace

// Splits the value into sign, digit string and decimal exponent, rounds the digits, then places
// the point. For 1234.5 the exponent is 3, so 10 digits are kept, "1234500000", and split into
// "1234" and "500000".
std::string crtFormatReal(double value) {
    if (!std::isfinite(value)) return specialRealText(value);
    std::string sign = std::signbit(value) ? "-" : "";
    double magnitude = std::fabs(value);
    if (magnitude == 0.0) return sign + "0.000000";

    // The significant digits the runtime works with, and the power of ten of the first.
    char scientific[40];
    // One digit stands before the point, hence a precision one less than the digit count.
    std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, magnitude);
    std::string digits;
    for (const char* p = scientific; *p && *p != 'e'; ++p) {
        if (isDigit(*p)) digits += *p;
    }
    int exponent = std::atoi(std::strchr(scientific, 'e') + 1);

    // Keep the digits down to the sixth decimal, rounding half up on the digit string.
    int kept = exponent + 1 + kRealDecimals;
    // Below 1e-7 even the first digit lies past the rounding position, so the result is zero with
    // its sign kept.
    if (kept < 0) return sign + "0.000000";
    bool roundUp = kept < static_cast<int>(digits.size()) && digits[static_cast<size_t>(kept)] >= '5';
    // Cuts the surplus digits, or fills with zeros when a large value needs more than the 17
    // available.
    digits.resize(static_cast<size_t>(kept), '0');
    if (roundUp) {
        int i = kept - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            // Every kept digit was 9, or none was kept, so the carry becomes a new first digit:
            // 9.9999999 turns into "10000000" with exponent 1, printed as 10.000000.
            digits.insert(digits.begin(), '1');
            ++exponent;
        }
    }

    int integerDigits = exponent + 1;
    std::string integerPart;
    std::string fraction;
    if (integerDigits > 0) {
        integerPart = digits.substr(0, static_cast<size_t>(integerDigits));
        fraction = digits.substr(static_cast<size_t>(integerDigits));
    } else {
        integerPart = "0";
        // Zeros fill the places between the point and the first digit: 0.0000007 rounds to the
        // single digit 1 with exponent -6, so five zeros go before it.
        fraction = std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    }
    fraction.resize(kRealDecimals, '0');
    return sign + integerPart + "." + fraction;
}

std::string crtPadField(std::string text, int32_t width, bool zeroPad, bool isNumber) {
    // Text that already fills the field is returned whole, never cut.
    if (width <= 0 || text.size() >= static_cast<size_t>(width)) return text;
    size_t padding = static_cast<size_t>(width) - text.size();
    if (!zeroPad) return std::string(padding, ' ') + text;
    // Zeros go after the sign of a number, so "-5" in width 4 becomes "-005"; as plain text it
    // becomes "00-5".
    size_t signLength = isNumber && !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    text.insert(signLength, padding, '0');
    return text;
}

uint16_t crtMbbToMbc(uint8_t byte) {
    // ASCII 0x20-0x7E.
    static constexpr uint16_t kAscii[0x5F] = {
        0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  // space ! " # $ % & '
        0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
        0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 0-7
        0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 8 9 : ; < = > ?
        0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // @ A-G
        0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // H-O
        0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // P-W
        0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,  // X Y Z [ \ ] ^ _
        0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // ` a-g
        0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // h-o
        0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // p-w
        0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,          // x y z { | } ~
    };
    // Half-width katakana 0xA1-0xDF.
    static constexpr uint16_t kKatakana[0x3F] = {
        0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // 。「」、・ヲァィ
        0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // ゥェォャュョッー
        0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // アイウエオカキク
        0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // ケコサシスセソタ
        0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // チツテトナニヌネ
        0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // ノハヒフヘホマミ
        0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // ムメモヤユヨラリ
        0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // ルレロワン゛゜
    };
    // Each table starts at its range's first byte, so these bounds must match the table sizes: 'A'
    // is entry 0x21, 0x8260.
    if (byte >= 0x20 && byte <= 0x7E) return kAscii[byte - 0x20];
    if (byte >= 0xA1 && byte <= 0xDF) return kKatakana[byte - 0xA1];
    return byte;
}

}  // namespace vela
