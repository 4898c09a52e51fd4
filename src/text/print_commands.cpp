// print and print2: text into a frame, a message box (frame -1) or the window title (frame -2).
#include <algorithm>
#include <array>
#include <string>

#include "frame/frame_command_arguments.h"
#include "frame/frame_store.h"
#include "messages.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/crt.h"
#include "script/script_error.h"
#include "shell/error_report.h"
#include "shell/text_stream.h"
#include "shell/window_title.h"
#include "text/draw_text.h"
#include "text/text_renderers.h"

namespace vela {

namespace {

constexpr int32_t kMessageBoxFrame = -1;
constexpr int32_t kWindowTitleFrame = -2;
constexpr size_t kPrintArguments = 7;   // before the text: frame, x, y, pitch, height, colour, style
constexpr size_t kPrint2Arguments = 9;  // before the text: frame, x, y, pitch, height, colour, edge, background, code

// print's styles: the one-bit renderer, smooth text mixed towards black, smooth text mixed
// over the frame; any other style is the colour of a one-pixel outline.
constexpr int32_t kStyleOneBit = 0xFF00;
constexpr int32_t kStyleOverBlack = 0xFF0000;
constexpr int32_t kStyleOverFrame = 0xFF;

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

// What print's style asks of drawText.
void applyPrintStyle(int32_t style, TextRequest& request) {
    request.background = 0;
    switch (style) {
        case kStyleOneBit:
            request.renderer = kOneBitRenderer;
            request.edge = 0xFFFFFFFF;
            break;
        case kStyleOverBlack: request.renderer = kSmoothRenderer; break;
        case kStyleOverFrame:
            request.renderer = kSmoothRenderer;
            request.background = kBlendOverFrame;
            break;
        default:
            request.renderer = static_cast<int32_t>(kOnePixelOutline);
            request.edge = static_cast<uint32_t>(style);
            break;
    }
}

// The arguments before the text, in script order: frame, x, y, pitch, height, colour, then
// print's style or print2's edge, background and code.
TextRequest textRequest(bool isPrint, const std::array<int32_t, kPrint2Arguments>& arguments) {
    TextRequest request;
    request.x = arguments[1];
    request.y = arguments[2];
    request.pitch = arguments[3];
    request.height = arguments[4];
    request.colour = static_cast<uint32_t>(arguments[5]);
    if (isPrint) {
        applyPrintStyle(arguments[6], request);
    } else {
        request.edge = static_cast<uint32_t>(arguments[6]);
        request.background = arguments[7];
        request.renderer = arguments[8];
    }
    return request;
}

}  // namespace

void printCommand(Engine& engine, ScriptTask& task, int32_t id) {
    bool isPrint = id == 0x207;
    std::string text = printText(engine, ngetvar(engine, task));
    std::array<int32_t, kPrint2Arguments> arguments{};
    if (isPrint) {
        std::array<int32_t, kPrintArguments> printArguments = readInts<kPrintArguments>(engine, task);
        std::copy(printArguments.begin(), printArguments.end(), arguments.begin());
    } else {
        arguments = readInts<kPrint2Arguments>(engine, task);
    }
    int32_t frameNumber = arguments[0];
    if (frameNumber == kWindowTitleFrame) {
        setWindowTitle(engine, text);
    } else if (frameNumber == kMessageBoxFrame && isPrint) {
        warnBox(engine, text, msg(Msg::Information));
    } else if (frameNumber == kMessageBoxFrame) {
        scriptWarning(engine, task, msg(Msg::Information), text);
    } else if (Frame* frame = frameForCommand(engine, task, frameNumber, isPrint ? "print" : "print2")) {
        TextRequest request = textRequest(isPrint, arguments);
        request.text = text;
        drawText(engine, *frame, request);
        streamDrawnText(engine, task, frameNumber, request);
    }
}

}  // namespace vela
