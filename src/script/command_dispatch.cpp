#include "messages.h"
#include "script/command_groups.h"
#include "script/command_names.h"
#include "script/script_error.h"

namespace vela {

namespace {

void runCommandGroup(Engine& engine, ScriptTask& task, int32_t id) {
    if (id >= 0x000 && id <= 0x07F) return controlCommand(engine, task, id);
    if (id >= 0x080 && id <= 0x0FF) return stringCommand(engine, task, id);
    if (id >= 0x100 && id <= 0x1FF) return systemCommand(engine, task, id);
    if (id >= 0x200 && id <= 0x2FF) return frameCommand(engine, task, id);
    if (id >= 0x300 && id <= 0x3FF) return spriteCommand(engine, task, id);
    if (id >= 0x400 && id <= 0x4FF) return fileCommand(engine, task, id);
    soundCommand(engine, task, id);  // 0x500 and up, and every negative id
}

}  // namespace

// A request the budget refused while the command ran is the command's failure.
void dispatchCommand(Engine& engine, ScriptTask& task, int32_t id) {
    runCommandGroup(engine, task, id);
    if (engine.memory.refusedBytes != 0) [[unlikely]] reportRefusedMemory(engine, task, commandName(id));
}

void unassignedCommand(Engine& engine, ScriptTask& task, int32_t id) {
    scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::UnassignedCommand), id));
}

}  // namespace vela
