// The string and utility command group (0x080-0x0FF): numbers, random numbers and the
// byte-wise string commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "messages.h"
#include "platform/cp932.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/crt.h"
#include "script/script_error.h"
#include "script/value_equality.h"

namespace vela {

namespace {

constexpr int32_t kByteMask = 0xFF;
constexpr int32_t kHighByteMask = 0xFF00;
constexpr int32_t kMaxColourComponent = 255;
constexpr int kRandomHighShift = 15;             // rnd joins two 15-bit draws
constexpr double kRandomScale = 1.0 / 32768.0;  // a draw (0-32767) as a fraction of 1
constexpr float kPi = 3.1415927f;               // pi as the scripts' single-precision constant

using RealFunction = double (*)(double);

// The C library's double functions on a real argument, the result rounded to a real.
void pushRealFunction(Engine& engine, ScriptTask& task, RealFunction function) {
    float x = ngetreal(engine, task);
    // The argument's domain is not checked: the square root of -1 pushes not-a-number.
    pushReal(engine, task, static_cast<float>(function(static_cast<double>(x))));
}

// A real rounded to an integer by `rounding`, then converted as the processor does.
void pushRounded(Engine& engine, ScriptTask& task, RealFunction rounding) {
    float x = ngetreal(engine, task);
    // The rounding leaves a whole number in double form before the conversion: -2.5 becomes -2 by
    // ceil, -3 by floor, and -2 by floor(x + 0.5).
    pushInt(engine, task, crtFloatToInt(rounding(static_cast<double>(x))));
}

// Tells only the type. A string value can still carry a null string pointer, which asciiCode and
// writeByte test for themselves.
bool isString(const Value* value) { return typeOf(value) == VT_STRING; }

// ---- numbers ----

void absoluteValue(Engine& engine, ScriptTask& task) {
    // A value taken with ngetvar has to be given back with releaseValue on the error path too, so
    // the cases break instead of returning.
    Value* value = ngetvar(engine, task);
    switch (typeOf(value)) {
        case VT_INT: {
            // Negated modulo 2^32: -2147483648 stays as it is.
            uint32_t bits = static_cast<uint32_t>(value->integer);
            pushInt(engine, task, value->integer < 0 ? static_cast<int32_t>(0u - bits) : value->integer);
            break;
        }
        case VT_REAL: pushReal(engine, task, std::fabs(value->real)); break;
        default: scriptError(engine, task, "abs", msg(Msg::ArgumentNotNumber)); break;
    }
    releaseValue(engine, value);
}

void sign(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    switch (typeOf(value)) {
        // The two comparisons count as 0 or 1: 7 gives 1 - 0 = 1, -7 gives 0 - 1 = -1, and 0 gives
        // 0.
        case VT_INT: pushInt(engine, task, (value->integer > 0) - (value->integer < 0)); break;
        case VT_REAL: {
            float x = value->real;  // not-a-number is neither above nor below zero: 0.0
            pushReal(engine, task, x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f));
            break;
        }
        default: scriptError(engine, task, "sgn", msg(Msg::ArgumentNotNumber)); break;
    }
    releaseValue(engine, value);
}

void arcTangent2(Engine& engine, ScriptTask& task) {
    // The parameter taken first is x and the second is y, while atan2 expects y first: y = 1 and x
    // = 0 give about 1.5708.
    float x = ngetreal(engine, task);
    float y = ngetreal(engine, task);
    pushReal(engine, task, static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}

void power(Engine& engine, ScriptTask& task) {
    // The exponent is taken before the base: base 2 with exponent 10 gives 1024.
    float exponent = ngetreal(engine, task);
    float base = ngetreal(engine, task);
    pushReal(engine, task, static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent))));
}

void timesPi(Engine& engine, ScriptTask& task) {
    float x = ngetreal(engine, task);
    // The product is formed in double precision and rounded once, but kPi itself carries only
    // single precision.
    pushReal(engine, task, static_cast<float>(static_cast<double>(x) * static_cast<double>(kPi)));
}

void hitBox(Engine& engine, ScriptTask& task) {
    int64_t height = ngetint(engine, task);
    int64_t width = ngetint(engine, task);
    int64_t y2 = ngetint(engine, task);
    int64_t x2 = ngetint(engine, task);
    int64_t y1 = ngetint(engine, task);
    int64_t x1 = ngetint(engine, task);
    // Tests two boxes of one common size by the distance of their positions on each axis. Edges
    // that only touch do not count: with width 32, x1 = 0 and x2 = 31 can hit but x2 = 32 misses.
    // A width or height of zero or less never hits. The 64-bit variables keep the difference of
    // two far-apart 32-bit positions from overflowing.
    bool hit = std::abs(x1 - x2) < width && std::abs(y1 - y2) < height;
    pushInt(engine, task, hit ? 1 : 0);
}

void colour(Engine& engine, ScriptTask& task) {
    // std::clamp returns a reference to one of its arguments, so the lambda must return by value,
    // as it does here, to copy the number before the temporaries are gone.
    auto component = [&] { return std::clamp(ngetint(engine, task), 0, kMaxColourComponent); };
    int32_t c = component();
    int32_t b = component();
    int32_t a = component();
    // After clamping, each component fits in eight bits and cannot spill into its neighbour: a =
    // 300, b = 16 and c = -5 give 0xFF1000.
    pushInt(engine, task, (a << 16) | (b << 8) | c);
}

// Commands that do nothing else still have to take their parameters, or these would stay behind
// for the commands that follow.
void discardIntegers(Engine& engine, ScriptTask& task, int count) {
    for (int i = 0; i < count; ++i) ngetint(engine, task);
}

// ---- random numbers ----

void seedRandom(Engine& engine, ScriptTask& task) {
    // A negative seed wraps modulo 2^32, so -1 becomes 4294967295. Both random commands draw from
    // this one state, so a draw by either moves the sequence on for the other.
    engine.script.randomState = static_cast<uint32_t>(ngetint(engine, task));
}

void randomReal(Engine& engine, ScriptTask& task) {
    float x = ngetreal(engine, task);
    int32_t draw = crtRand(engine.script.randomState);
    // The result runs from 0 to just below x: for x = 10, a draw of 16384 gives 5.0 and the
    // highest draw, 32767, gives about 9.9997.
    pushReal(engine, task, static_cast<float>(draw * static_cast<double>(x) * kRandomScale));
}

void randomInteger(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    if (typeOf(value) != VT_INT) {
        scriptError(engine, task, "rnd", msg(Msg::ArgumentNotInteger));
    } else if (value->integer <= 0) {
        // A bound of zero or less makes no draw, so the random sequence stays where it was. The
        // test also keeps zero out of the remainder below.
        pushInt(engine, task, 0);
    } else {
        // The two draws are separate statements because their order matters: the first is the high
        // part. Inside one expression the compiler could make the calls in either order.
        int32_t high = crtRand(engine.script.randomState);
        int32_t low = crtRand(engine.script.randomState);
        // The joined number has 30 bits, at most 1073741823, and so fits a positive int32_t. With
        // high = 1 and low = 5 it is 32773, and a bound of 100 gives 73.
        pushInt(engine, task, ((high << kRandomHighShift) + low) % value->integer);
    }
    releaseValue(engine, value);
}

// ---- strings ----

void asciiCode(Engine& engine, ScriptTask& task) {
    int32_t index = ngetint(engine, task);
    Value* value = ngetvar(engine, task);
    if (!isString(value)) {
        scriptError(engine, task, "asc", msg(Msg::ArgumentNotString));
    } else {
        // Any byte of the block may be read, the terminating zero too; an index outside the
        // block gives 0.
        const StringData* string = value->string;
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // In a three-byte block holding AB and its zero, index 1 gives 66, index 2 gives 0, and
        // index 3 is outside and also gives 0.
        bool inside = string && index >= 0 && static_cast<uint32_t>(index) < string->length;
        // Read as unsigned, so bytes from 0x80 up give 128 to 255 and not negative numbers.
        pushInt(engine, task, inside ? static_cast<unsigned char>(string->text[index]) : 0);
    }
    releaseValue(engine, value);
}

void writeByte(Engine& engine, ScriptTask& task) {
    int32_t byte = ngetint(engine, task);
    int32_t index = ngetint(engine, task);
    // This is the address of the slot that holds the string, which is changed in place. Unlike a
    // value from ngetvar, it is not released here.
    Value** destination = ngetdest(engine, task);
    if (!destination || !isString(*destination)) {
        scriptError(engine, task, "mid", msg(Msg::WrittenDataNotString));
        return;
    }
    // The block's every byte may be written, its terminating zero too; a negative index is
    // as much outside it as one past the end.
    StringData* string = (*destination)->string;
    if (!string || index < 0 || static_cast<uint32_t>(index) >= string->length) {
        scriptError(engine, task, "mid", msg(Msg::WrittenStringTooShort));
        return;
    }
    // Only the low eight bits are stored: 321 (0x141) writes 65.
    string->text[index] = static_cast<char>(byte & kByteMask);
}

void stringLength(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    if (isString(value)) {
        // Counts bytes, not characters: a double-byte character adds two.
        pushInt(engine, task, static_cast<int32_t>(stringText(value->string).size()));
    } else {
        scriptError(engine, task, "strlen", msg(Msg::ArgumentNotString));
    }
    releaseValue(engine, value);
}

enum class StringEnd { Left, Right };

// lefts and rights: a count of bytes from that end (a negative count leaves out as many
// from the other end), or the text before (after) the first occurrence of a delimiter.
void stringEnd(Engine& engine, ScriptTask& task, StringEnd end, const char* name) {
    Value* position = ngetvar(engine, task);
    Value* value = ngetvar(engine, task);
    if (!isString(value)) {
        scriptError(engine, task, name, msg(Msg::WrittenDataNotString));
    } else if (typeOf(position) == VT_INT) {
        std::string_view text = stringText(value->string);
        auto length = static_cast<int64_t>(text.size());
        int64_t count = position->integer;
        // Brings the count into the range from 0 to length. For a text of 5 bytes, 9 becomes 5, -2
        // becomes 3 and -7 becomes 0.
        count = count >= 0 ? std::min(count, length) : std::max(length + count, int64_t{0});
        auto bytes = static_cast<size_t>(count);
        // With ABCDE and a count of 3, the left end is ABC and the right end is CDE. Because the
        // count cannot exceed the size, the subtraction does not wrap.
        pushString(engine, task, end == StringEnd::Left ? text.substr(0, bytes) : text.substr(text.size() - bytes));
    } else if (isString(position)) {
        std::string_view text = stringText(value->string);
        std::string_view delimiter = stringText(position->string);
        // Compares at every byte offset, without the character alignment of findCharacterAligned.
        // An empty delimiter is found at 0, so the left part is empty and the right part is the
        // whole text.
        size_t found = text.find(delimiter);
        if (found == std::string_view::npos) {
            // A missing delimiter gives the integer 0, which a script can tell by its type from
            // the empty string of a delimiter at the very end.
            pushInt(engine, task, 0);
        } else {
            // For AB=CD and the delimiter =, found is 2: the left part is AB and the right part,
            // which skips the delimiter, is CD.
            pushString(engine, task,
                       end == StringEnd::Left ? text.substr(0, found) : text.substr(found + delimiter.size()));
        }
    } else {
        scriptError(engine, task, name, msg(Msg::PositionParameterAbnormal));
    }
    // The views above point into the strings of these two values, so the release has to come after
    // the push.
    releaseValue(engine, position);
    releaseValue(engine, value);
}

void middleString(Engine& engine, ScriptTask& task) {
    int64_t count = ngetint(engine, task);
    int64_t start = ngetint(engine, task);
    Value* value = ngetvar(engine, task);
    if (isString(value)) {
        std::string_view text = stringText(value->string);
        auto length = static_cast<int64_t>(text.size());
        // A start outside the text (negative, or beyond its end) gives the empty string.
        if (start < 0 || start > length) start = length;
        // Relies on start already lying between 0 and length. In ABCDE, start 3 with count 10 is
        // cut to 2 bytes, DE, and start -1 has become 5, which leaves 0. The sum is 64-bit and
        // cannot overflow for 32-bit parameters.
        if (start + count > length) count = length - start;
        if (count < 0) count = 0;
        pushString(engine, task, text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
    } else {
        scriptError(engine, task, "mids", msg(Msg::WrittenDataNotString));
    }
    releaseValue(engine, value);
}

void characterString(Engine& engine, ScriptTask& task) {
    int32_t code = ngetint(engine, task);
    std::string bytes;
    // A code with a high byte gives two bytes, high byte first: 0x82A0 gives 82 A0, while 65 gives
    // the single byte A and 0 gives the empty string. Bits above the low sixteen are ignored.
    if (code & kHighByteMask) bytes.push_back(static_cast<char>((code >> 8) & kByteMask));
    if (code != 0) bytes.push_back(static_cast<char>(code & kByteMask));
    pushString(engine, task, bytes);
}

// The offset of the first occurrence of `needle` that starts on a character of code page
// 932 (never on the trail byte of a double-byte character), or -1.
int32_t findCharacterAligned(std::string_view haystack, std::string_view needle) {
    size_t position = 0;
    while (true) {
        // Tested before the end check, so an empty needle is found at 0 even in an empty text.
        if (haystack.substr(position).starts_with(needle)) return static_cast<int32_t>(position);
        if (position >= haystack.size()) return -1;
        // Stepping over both bytes keeps the search off trail bytes: in 83 41 41 the needle 41 is
        // found at 2, not at 1. A lead byte that ends the text counts as one byte, so position
        // never passes the end, where substr would throw.
        bool doubleByte = platform::isLeadByte(static_cast<unsigned char>(haystack[position])) &&
                          position + 1 < haystack.size();
        position += doubleByte ? 2 : 1;
    }
}

void stringSearch(Engine& engine, ScriptTask& task) {
    Value* needle = ngetvar(engine, task);
    Value* haystack = ngetvar(engine, task);
    if (isString(needle) && isString(haystack)) {
        pushInt(engine, task, findCharacterAligned(stringText(haystack->string), stringText(needle->string)));
    } else {
        scriptError(engine, task, "strstr", msg(Msg::ComparisonDataNotString));
    }
    releaseValue(engine, needle);
    releaseValue(engine, haystack);
}

constexpr int32_t kFindNotAnArray = -2;
constexpr int32_t kFindNotFound = -1;

// The first element from `start` on of a one-dimensional array equal to `sought` (by ==);
// a negative start searches from the first element.
int32_t findElement(const VarRecord* record, const Value* sought, int32_t start) {
    // A missing record or one without a positive first dimension gives -2, apart from the -1 of a
    // search that found nothing.
    if (!record || record->dim1 <= 0) return kFindNotAnArray;
    for (int32_t i = std::max(start, 0); i < record->dim1; ++i) {
        const Value* element = record->elements[static_cast<size_t>(i)];
        // Elements without a value are skipped and never match. In 4, 7, 7 the sought value 7 is
        // found at 1 from start 0 and at 2 from start 2; start 3 gives -1.
        if (element && valuesEqual(element, sought)) return i;
    }
    return kFindNotFound;
}

void findInArray(Engine& engine, ScriptTask& task) {
    int32_t start = ngetint(engine, task);
    Value* sought = ngetvar(engine, task);
    VarRecord* record = ngetbody(engine, task);
    pushInt(engine, task, findElement(record, sought, start));
    releaseValue(engine, sought);
}

}  // namespace

// Picks the handler for a command number. Each handler takes its own parameters from the task and
// pushes its own result, so a new case has to keep both in balance. Every case returns, and
// numbers without a case go to unassignedCommand.
void stringCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x80: return absoluteValue(engine, task);
        case 0x81: return sign(engine, task);
        case 0x82: return pushRounded(engine, task, [](double x) { return std::ceil(x); });
        case 0x83: return pushRounded(engine, task, [](double x) { return std::floor(x); });
        // In double precision, so that a real just below one half does not round up.
        case 0x84: return pushRounded(engine, task, [](double x) { return std::floor(x + 0.5); });
        case 0x85: return pushRealFunction(engine, task, [](double x) { return std::sqrt(x); });
        case 0x86: return pushRealFunction(engine, task, [](double x) { return std::sin(x); });
        case 0x87: return pushRealFunction(engine, task, [](double x) { return std::cos(x); });
        case 0x88: return pushRealFunction(engine, task, [](double x) { return std::tan(x); });
        case 0x89: return pushRealFunction(engine, task, [](double x) { return std::asin(x); });
        case 0x8A: return pushRealFunction(engine, task, [](double x) { return std::acos(x); });
        case 0x8B: return pushRealFunction(engine, task, [](double x) { return std::atan(x); });
        case 0x8C: return arcTangent2(engine, task);
        case 0x8D: return pushRealFunction(engine, task, [](double x) { return std::exp(x); });
        case 0x8E: return pushRealFunction(engine, task, [](double x) { return std::log(x); });
        case 0x8F: return timesPi(engine, task);
        case 0x90: return seedRandom(engine, task);
        case 0x91: return randomReal(engine, task);
        case 0x92: return randomInteger(engine, task);
        case 0x93: return asciiCode(engine, task);
        case 0x94: return writeByte(engine, task);
        case 0x95: return hitBox(engine, task);
        case 0x96: return power(engine, task);
        case 0x97: return stringLength(engine, task);
        case 0x98: return stringEnd(engine, task, StringEnd::Left, "lefts");
        case 0x99: return stringEnd(engine, task, StringEnd::Right, "rights");
        case 0x9C: return characterString(engine, task);
        case 0x9F: return colour(engine, task);
        case 0xA0:
            // Unlike the two commands below that only discard, this one also leaves a result, 0.
            discardIntegers(engine, task, 3);
            return pushInt(engine, task, 0);
        case 0xA1: return discardIntegers(engine, task, 6);
        case 0xA2: return discardIntegers(engine, task, 3);
        case 0xA4: return stringSearch(engine, task);
        case 0xA5: return findInArray(engine, task);
        case 0xA6: return middleString(engine, task);
        case 0x9A:
        case 0x9B:
        case 0x9D:
        case 0x9E:
        case 0xA3:
        case 0xA7:
        case 0xA8:
        case 0xA9: return textInputCommand(engine, task, id);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
