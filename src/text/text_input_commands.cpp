// Of the string group, the commands of typed text and the text font: the character queue
// (keyclear, inkey), the input method (imeon, imeoff, imepos) and the font (fontdialog,
// autofontsel, fontname).
#include "messages.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/script_error.h"
#include "text/font_choice.h"
#include "text/font_dialog.h"

namespace vela {

namespace {

// Changes the state only when the input method is closed, so a repeated call leaves an open one
// untouched.
void openInputMethod(Engine& engine) {
    platform::InputMethod& ime = engine.platform.inputMethod();
    if (!ime.isOpen()) ime.setOpen(true);
}

void closeInputMethod(Engine& engine) {
    platform::InputMethod& ime = engine.platform.inputMethod();
    if (ime.isOpen()) ime.setOpen(false);
    // Outside the test above: the status window is told to close even when the input method was
    // already closed.
    ime.closeStatusWindow();
}

void placeComposition(Engine& engine, ScriptTask& task) {
    // Arguments come off last first, so a script's x, y is read as y, then x. Two statements fix
    // that order; C++ would not fix it between the arguments of one call.
    int32_t y = ngetint(engine, task);
    int32_t x = ngetint(engine, task);
    engine.platform.inputMethod().placeComposition(x, y);
}

// Pushes 1 when findFont accepts the name and 0 when it does not; a value of another type is
// reported as an error instead.
void selectFont(Engine& engine, ScriptTask& task) {
    Value* text = ngetvar(engine, task);
    if (typeOf(text) == VT_STRING) {
        pushInt(engine, task, findFont(engine, stringText(text->string)) ? 1 : 0);
    } else {
        scriptError(engine, task, "autofontsel", msg(Msg::ArgumentNotString));
    }
    // Released last, on both paths, because findFont reads the text out of this value.
    releaseValue(engine, text);
}

}  // namespace

void textInputCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x9A: return clearChars(engine.shell.input.chars);
        case 0x9B: return pushInt(engine, task, popChar(engine.shell.input.chars));
        case 0x9D: return placeComposition(engine, task);
        case 0x9E: return closeInputMethod(engine);
        case 0xA3: return chooseFont(engine);
        case 0xA7: return selectFont(engine, task);
        case 0xA8: return openInputMethod(engine);
        case 0xA9: return pushString(engine, task, engine.text.fontFace);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
