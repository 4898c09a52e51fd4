// The C runtime behaviours scripts were written against.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "script/crt.h"

namespace vela {

// Calls the runtime replacements directly, with no script engine, and compares them with fixed
// results. They cover reading numbers from text, random numbers, conversion and formatting of
// reals, field padding and full-width characters. Most tests loop over a small table and print the
// failing input, with stress on the inputs where these functions differ from the standard library
// or where C++ defines no result.
TEST(Crt, AtoiTakesSpacesSignAndDigitsAndWrapsOnOverflow) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Overflow keeps the low 32 bits: 4294967297 is 2^32 + 1 and gives 1. In "- 5" the space after
    // the sign ends the number before any digit. The smallest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int32_t.
    for (Case c : {Case{"12abc", 12}, Case{"  -42", -42}, Case{"+7", 7}, Case{"\t\n 3", 3}, Case{"abc", 0},
                   Case{"", 0}, Case{"- 5", 0}, Case{"2147483647", 2147483647},
                   Case{"2147483648", -2147483647 - 1}, Case{"4294967297", 1}, Case{"-2147483648", -2147483647 - 1}}) {
        EXPECT_EQ(crtAtoi(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(Crt, AtofReadsDecimalFormsOnly) {
    struct Case {
        const char* text;
        double expected;
    };
    // A `d` also starts an exponent, so "1.5d2" is 150, and an exponent without digits is ignored.
    // Hexadecimal, "inf" and "nan" give 0, though the standard strtod accepts them.
    for (Case c : {Case{"1.5", 1.5}, Case{" -2.25x", -2.25}, Case{".5", 0.5}, Case{"3.", 3.0}, Case{"1e3", 1000.0},
                   Case{"1.5d2", 150.0}, Case{"2E-1", 0.2}, Case{"1e", 1.0}, Case{"0x10", 0.0}, Case{"inf", 0.0},
                   Case{"nan", 0.0}, Case{"", 0.0}, Case{".", 0.0}}) {
        EXPECT_DOUBLE_EQ(crtAtof(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(Crt, RandIsTheLinearCongruentialGenerator) {
    // The state is passed by reference and advanced by each call, so the three results depend on
    // their order.
    uint32_t state = 1;
    EXPECT_EQ(crtRand(state), 41);
    EXPECT_EQ(crtRand(state), 18467);
    EXPECT_EQ(crtRand(state), 6334);
}

TEST(Crt, FloatToIntTruncatesAndGivesIndefiniteOutOfRange) {
    EXPECT_EQ(crtFloatToInt(-2.7), -2);
    EXPECT_EQ(crtFloatToInt(2.9999), 2);
    // A plain cast of 3e9 or a not-a-number to int32_t is undefined in C++, so the function has to
    // handle both itself.
    EXPECT_EQ(crtFloatToInt(3e9), INT32_MIN);
    EXPECT_EQ(crtFloatToInt(std::nan("")), INT32_MIN);
}

TEST(Crt, RealFormatting) {
    double indefinite;
    const uint64_t indefiniteBits = 0xFFF8000000000000ull;
    // Copying the bits sets the sign of this quiet not-a-number exactly. The sign decides the
    // text: -1.#IND00 here, 1.#QNAN0 for the positive one.
    std::memcpy(&indefinite, &indefiniteBits, sizeof indefinite);
    struct Case {
        double value;
        const char* expected;
    };
    // Rounding may carry through the whole number, as 999999.9999995 shows.
    for (Case c : {Case{1.5, "1.500000"}, Case{0.0, "0.000000"}, Case{-0.0, "-0.000000"},
                   Case{static_cast<double>(0.1f), "0.100000"}, Case{0.0000006, "0.000001"},
                   Case{0.0000004, "0.000000"}, Case{-3.25, "-3.250000"}, Case{999999.9999995, "1000000.000000"},
                   // Beyond 17 significant digits the runtime writes zeros.
                   Case{1e30, "1000000000000000000000000000000.000000"},
                   Case{static_cast<double>(1e30f), "1000000015047466200000000000000.000000"},
                   Case{std::numeric_limits<double>::infinity(), "1.#INF00"},
                   Case{-std::numeric_limits<double>::infinity(), "-1.#INF00"}, Case{indefinite, "-1.#IND00"},
                   Case{std::numeric_limits<double>::quiet_NaN(), "1.#QNAN0"}}) {
        EXPECT_EQ(crtFormatReal(c.value), c.expected) << c.value;
    }
}

TEST(Crt, FieldPadding) {
    // The first flag pads with zeros instead of spaces. The second puts them behind a leading
    // minus, so "-42" in width 5 becomes "-0042"; without it the zeros come before the minus. Text
    // wider than the field is not cut.
    EXPECT_EQ(crtPadField("42", 5, false, true), "   42");
    EXPECT_EQ(crtPadField("-42", 5, true, true), "-0042");
    EXPECT_EQ(crtPadField("ab", 4, true, false), "00ab");
    EXPECT_EQ(crtPadField("-ab", 5, true, false), "00-ab");
    EXPECT_EQ(crtPadField("long", 2, true, true), "long");
}

TEST(Crt, FullWidthCounterparts) {
    EXPECT_EQ(crtMbbToMbc(' '), 0x8140);
    EXPECT_EQ(crtMbbToMbc('0'), 0x824F);
    EXPECT_EQ(crtMbbToMbc('A'), 0x8260);
    EXPECT_EQ(crtMbbToMbc('z'), 0x829A);
    EXPECT_EQ(crtMbbToMbc('~'), 0x8150);
    EXPECT_EQ(crtMbbToMbc(0xB1), 0x8341);  // half-width a
    EXPECT_EQ(crtMbbToMbc(0xDE), 0x814A);  // the voiced sound mark
    EXPECT_EQ(crtMbbToMbc(0x82), 0x82);    // no counterpart
    EXPECT_EQ(crtMbbToMbc(0x7F), 0x7F);
}

}  // namespace vela
