/*
 * Shows script errors and warnings in a box whose caption gives the label, line, code position and
 * file name. A warning changes nothing in the task, while an error also marks it ended and
 * destroys the main window. A refused memory request becomes such an error.
 */
#include "script/script_error.h"

#include <string>

#include "messages.h"
#include "shell/error_report.h"
#include "shell/window.h"

namespace vela {

namespace {

std::string errorCaption(const ScriptTask& task, std::string_view name) {
    std::string caption = formatText(msg(Msg::ScriptErrorCaption), std::string(name).c_str(), task.line, task.code.pos,
                                     task.fileName ? task.fileName->c_str() : "(null)");
    return caption;
}

}  // namespace

void scriptError(Engine& engine, ScriptTask& task, std::string_view name, std::string_view message) {
    warnBox(engine, message, errorCaption(task, name));
    task.ended = true;
    pumpMessages(engine);
    destroyMainWindow(engine);
}

void scriptWarning(Engine& engine, ScriptTask& task, std::string_view name, std::string_view message) {
    warnBox(engine, message, errorCaption(task, name));
}

void reportRefusedMemory(Engine& engine, ScriptTask& task, std::string_view label) {
    MemoryBudget& budget = engine.memory;
    if (budget.refusedBytes == 0) return;
    // The limit is shown in whole mebibytes: 67108864 >> 20 gives 64.
    std::string message = formatText(msg(Msg::OutOfMemory), budget.refusedRequest.c_str(),
                                     static_cast<long long>(budget.refusedBytes),
                                     static_cast<long long>(budget.limit >> 20));
    // Cleared once the message holds its own copy of the request, so that the same refusal is not
    // reported twice.
    budget.refusedBytes = 0;
    budget.refusedRequest.clear();
    scriptError(engine, task, label, message);
}

}  // namespace vela
