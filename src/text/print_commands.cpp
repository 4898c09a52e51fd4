// print and print2: text into a frame, a message box (frame -1) or the window title (frame -2).
#include <string>

#include "messages.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/crt.h"
#include "script/script_error.h"
#include "shell/error_report.h"
#include "shell/window_title.h"

namespace vela {

namespace {

constexpr int32_t kMessageBoxFrame = -1;
constexpr int32_t kWindowTitleFrame = -2;
constexpr int kPrintArguments = 7;   // after the text: style, colour, height, pitch, y, x, frame
constexpr int kPrint2Arguments = 9;  // after the text: code, background, edge, colour, height, pitch, y, x, frame

// The text argument of print and print2 as text.
std::string printText(Engine& engine, Value* value) {
    std::string text;
    switch (typeOf(value)) {
        case VT_VOID: text = value ? "VOID" : msg(Msg::UnusedVariableText); break;
        case VT_INT: text = std::to_string(value->integer); break;
        case VT_REAL: text = crtFormatReal(value->real); break;
        case VT_STRING: text = std::string(stringText(value->string)); break;
        default: break;  // other types have no text
    }
    releaseValue(engine, value);
    return text;
}

}  // namespace

void printCommand(Engine& engine, ScriptTask& task, int32_t id) {
    int argumentCount = id == 0x207 ? kPrintArguments : kPrint2Arguments;
    std::string text = printText(engine, ngetvar(engine, task));
    int32_t frame = 0;
    for (int i = 0; i < argumentCount; ++i) frame = ngetint(engine, task);  // the frame comes last
    if (frame == kWindowTitleFrame) {
        setWindowTitle(engine, text);
    } else if (frame == kMessageBoxFrame && id == 0x207) {
        warnBox(engine, text, msg(Msg::Information));
    } else if (frame == kMessageBoxFrame) {
        scriptWarning(engine, task, msg(Msg::Information), text);
    } else {
        unbuiltCommand(engine, task, id);  // drawing text into frames
    }
}

}  // namespace vela
