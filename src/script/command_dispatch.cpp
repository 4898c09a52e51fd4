#include "messages.h"
#include "script/command_groups.h"
#include "script/command_names.h"
#include "script/script_error.h"

namespace vela {

// The control group's commands that the budget may refuse report it themselves (dim,
// varpool, exec, task), so that the jumps go to their group without a check after them.
// For the other groups a request the budget refused while the command ran is the command's
// failure; so is a string copy refused since the last command (pushing a variable, assigning
// it), which the interpreter's own steps leave for the next command to report.
namespace {

// Apart from dispatchCommand, so that its jump to the control group stays a plain jump.
[[gnu::noinline]] void otherGroupCommand(Engine& engine, ScriptTask& task, int32_t id) {
    if (id >= 0x080 && id <= 0x0FF) {
        stringCommand(engine, task, id);
    } else if (id >= 0x100 && id <= 0x1FF) {
        systemCommand(engine, task, id);
    } else if (id >= 0x200 && id <= 0x2FF) {
        frameCommand(engine, task, id);
    } else if (id >= 0x300 && id <= 0x3FF) {
        spriteCommand(engine, task, id);
    } else if (id >= 0x400 && id <= 0x4FF) {
        fileCommand(engine, task, id);
    } else {
        soundCommand(engine, task, id);  // 0x500 and up, and every negative id
    }
    if (engine.memory.refusedBytes != 0) [[unlikely]] reportRefusedMemory(engine, task, commandName(id));
}

}  // namespace

void dispatchCommand(Engine& engine, ScriptTask& task, int32_t id) {
    if (id >= 0x000 && id <= 0x07F) return controlCommand(engine, task, id);
    otherGroupCommand(engine, task, id);
}

void unassignedCommand(Engine& engine, ScriptTask& task, int32_t id) {
    scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::UnassignedCommand), id));
}

}  // namespace vela
