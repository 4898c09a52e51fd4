/*
 * Expands a string constant whose bytes mix plain text with insertion records. The main loop
 * copies plain bytes and, at a control byte, fetches a value from a variable or the task's stack,
 * turns it into text and appends it. Text gathers in a buffer of limited size that drops what does
 * not fit, and the finished text becomes a new string value. Values taken from the stack are
 * released here, while those of variables stay with their records.
 */
#include "script/template_expansion.h"

#include <algorithm>
#include <optional>
#include <string>

#include "messages.h"
#include "script/arguments.h"
#include "script/crt.h"
#include "script/opcodes.h"
#include "script/script_error.h"

namespace vela {

namespace {

int32_t readInt32(const uint8_t* bytes) {
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

// The bytes "0042" give 42. They are not checked to be digits.
int32_t readDigits(const uint8_t* bytes) {
    int32_t id = 0;
    for (int i = 0; i < 4; ++i) id = id * 10 + (bytes[i] - '0');
    return id;
}

// A value as the insertion without width writes it.
std::string plainPiece(const Value* value) {
    // A missing value counts as VT_VOID, so the cases that read through the pointer are not
    // reached with null. Types without a case, such as VT_REFERENCE, insert nothing.
    switch (typeOf(value)) {
        case VT_UNUSED: return "(null)";
        case VT_VOID: return "(void)";
        case VT_INT: return std::to_string(value->integer);
        case VT_REAL: return crtFormatReal(value->real);
        case VT_STRING: return std::string(stringText(value->string));
        case VT_VARIABLE: return "(reg:" + std::to_string(value->integer) + ")";
        case VT_LABEL: return "(lab:" + std::to_string(value->integer) + ")";
        case VT_LABELDIFF: return "(off:" + std::to_string(value->integer) + ")";
        default: return {};
    }
}

// A value in a field of `width` ("%*d" and the like; a negative width pads with zeros).
std::string widePiece(const Value* value, int32_t width) {
    std::string text;
    bool isNumber = true;
    switch (typeOf(value)) {
        case VT_INT: text = std::to_string(value->integer); break;
        case VT_REAL: text = crtFormatReal(value->real); break;
        case VT_STRING:
            text = std::string(stringText(value->string));
            isNumber = false;
            break;
        // Other types give no text at all, not even the padding.
        default: return {};
    }
    bool zeroPad = width < 0;
    // Widened before negating, since the negation of the lowest int32_t does not fit in 32 bits. A
    // width of -5 asks for a field of 5 padded with zeros.
    int64_t field = zeroPad ? -int64_t{width} : int64_t{width};
    // Padding beyond what the piece buffer holds cannot change the piece.
    field = std::min<int64_t>(field, static_cast<int64_t>(text.size() + kExpansionBufferSize));
    return crtPadField(std::move(text), static_cast<int32_t>(field), zeroPad, isNumber);
}

// Gathers at most 2047 bytes, one less than kExpansionBufferSize for the zero. Since append is the
// one place where the text grows, the room computed there cannot wrap below zero.
class ExpansionBuffer {
public:
    void append(std::string_view bytes) {
        size_t room = kExpansionBufferSize - 1 - text_.size();
        text_.append(bytes.substr(0, room));
    }
    void appendPiece(std::string piece, bool fullWidth) {
        // The piece is cut before it is widened, so its bytes may still double below and meet the
        // limit again.
        if (piece.size() > kExpansionBufferSize - 1) piece.resize(kExpansionBufferSize - 1);
        if (!fullWidth) {
            append(piece);
            return;
        }
        for (char c : piece) {
            uint16_t wide = crtMbbToMbc(static_cast<uint8_t>(c));
            // A byte without a double-byte counterpart stays a single byte.
            if (wide > 0xFF) {
                char pair[2] = {static_cast<char>(wide >> 8), static_cast<char>(wide & 0xFF)};
                // A pair is written whole or not at all: at 2046 bytes it would reach 2048, so the
                // rest of the piece is dropped. A later single byte can still take the last place.
                if (text_.size() + 2 > kExpansionBufferSize - 1) return;
                append(std::string_view(pair, 2));
            } else {
                append(std::string_view(&c, 1));
            }
        }
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Slot 0 of a variable for the insertions by id: local, then global; none when neither
// knows the id.
std::optional<Value*> variableSlot0(Engine& engine, ScriptTask& task, int32_t id) {
    VarRecord* record = recordOf(task.locals, id);
    if (!record) record = recordOf(engine.script.globals, id);
    if (!record) return std::nullopt;
    // A null pointer inside the optional means the variable is known but its slot is empty, which
    // the caller tells apart from an unknown id.
    return record->elements[0];
}

}  // namespace

Value* expandTemplate(Engine& engine, ScriptTask& task, int32_t offset) {
    const uint8_t* code = task.code.data;
    int32_t size = task.code.size;
    // The offset is tested before the two length bytes are read, and the count is compared with
    // what remains after them. With size 10 and offset 4, a count of up to 4 passes.
    if (offset < 0 || offset > size - 2 || (code[offset] | code[offset + 1] << 8) > size - offset - 2) {
        scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::StringRecordOutside), offset));
        return nullptr;
    }
    int32_t count = code[offset] | code[offset + 1] << 8;
    const uint8_t* bytes = code + offset + 2;

    ExpansionBuffer buffer;
    int32_t i = 0;
    while (i < count) {
        uint8_t control = bytes[i];
        int32_t left = count - i;
        if (control == TPL_VARIABLE && left >= kTemplateVariableRecordSize) {
            int32_t id = readDigits(bytes + i + 1);
            if (std::optional<Value*> slot = variableSlot0(engine, task, id)) {
                // An unknown id inserts nothing, while a known variable with an empty slot inserts
                // a message naming the id.
                buffer.append(*slot ? plainPiece(*slot) : formatText(msg(Msg::TemplateUninitialised), id));
            }
            i += kTemplateVariableRecordSize;
        } else if (control == TPL_VARIABLE_WIDTH && left >= kTemplateVariableWidthRecordSize) {
            int32_t width = readInt32(bytes + i + 1);
            // Only the value 1 turns on full-width output. The four bytes between the width and
            // this flag are skipped.
            bool fullWidth = readInt32(bytes + i + 9) == 1;
            int32_t id = readDigits(bytes + i + 13);
            std::optional<Value*> slot = variableSlot0(engine, task, id);
            // Unlike the insertion without width, an empty slot gives no message here.
            if (slot && *slot) buffer.appendPiece(widePiece(*slot, width), fullWidth);
            i += kTemplateVariableWidthRecordSize;
        } else if (control == TPL_STACK) {
            Value* value = ngetvar(engine, task);
            buffer.append(plainPiece(value));
            // The piece is a copy of the text, so the value can go at once.
            releaseValue(engine, value);
            i += 1;
        } else if (control == TPL_STACK_WIDTH && left >= kTemplateStackWidthRecordSize) {
            int32_t width = readInt32(bytes + i + 1);
            bool fullWidth = readInt32(bytes + i + 9) == 1;
            Value* value = ngetvar(engine, task);
            buffer.appendPiece(widePiece(value, width), fullWidth);
            releaseValue(engine, value);
            i += kTemplateStackWidthRecordSize;
        } else if (control >= TPL_VARIABLE && control <= TPL_STACK_WIDTH) {
            break;  // an insertion record cut short by the end of the constant
        } else {
            buffer.append(std::string_view(reinterpret_cast<const char*>(bytes + i), 1));
            i += 1;
        }
    }

    Value* result = newValue(engine);
    // The stack values taken above are already released, so the expansion cannot simply be
    // repeated.
    if (!result) return nullptr;
    result->type = VT_STRING;
    // If no string can be made, the value is still a VT_STRING, with a null body that stringText
    // reads as empty.
    result->string = makeString(&engine.memory, buffer.text());
    return result;
}

}  // namespace vela
