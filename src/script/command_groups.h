// The command groups, one entry point each, chosen by the command id's range.
#pragma once

#include <cstdint>

#include "engine.h"
#include "script/script_task.h"

namespace vela {

void dispatchCommand(Engine& engine, ScriptTask& task, int32_t id);

void controlCommand(Engine& engine, ScriptTask& task, int32_t id);  // 0x000-0x07F
void stringCommand(Engine& engine, ScriptTask& task, int32_t id);   // 0x080-0x0FF
void systemCommand(Engine& engine, ScriptTask& task, int32_t id);   // 0x100-0x1FF
void frameCommand(Engine& engine, ScriptTask& task, int32_t id);    // 0x200-0x2FF
void spriteCommand(Engine& engine, ScriptTask& task, int32_t id);   // 0x300-0x3FF
void fileCommand(Engine& engine, ScriptTask& task, int32_t id);     // 0x400-0x4FF
void soundCommand(Engine& engine, ScriptTask& task, int32_t id);    // 0x500 and up

// Parts of the frame group, one file each.
void blendCopyCommand(Engine& engine, ScriptTask& task, int32_t id);    // acopy, blendcopy, acmcopy, modcopy, pscopydiv
void scaledCopyCommand(Engine& engine, ScriptTask& task, int32_t id);   // zcopy, mozcopy, hqcopy, hzcopy
void rotatedCopyCommand(Engine& engine, ScriptTask& task, int32_t id);  // copyrot, copytrans, copytrape
void printCommand(Engine& engine, ScriptTask& task, int32_t id);        // print, print2
// Of the string group: the character queue, the input method and the fonts.
void textInputCommand(Engine& engine, ScriptTask& task, int32_t id);  // keyclear, inkey, imepos, imeoff, fontdialog, autofontsel, imeon, fontname

// An id that has no command: a script error naming it.
void unassignedCommand(Engine& engine, ScriptTask& task, int32_t id);

}  // namespace vela
