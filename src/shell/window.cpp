#include "shell/window.h"

#include "frame/frame_store.h"
#include "messages.h"
#include "script/scheduler.h"
#include "script/script_loader.h"
#include "shell/error_report.h"

namespace vela {

bool createMainWindow(Engine& engine) {
    if (!engine.platform.window().create(engine.shell.windowTitle)) return false;
    engine.shell.windowExists = true;
    return true;
}

namespace {

void handleClose(Engine& engine) {
    if (confirmClose(engine)) destroyMainWindow(engine);
}

void windowProcedure(Engine& engine, const platform::Event& event) {
    switch (event.kind) {
        case platform::EventKind::CloseRequested: handleClose(engine); break;
    }
}

}  // namespace

void pumpMessages(Engine& engine) {
    platform::Event event;
    while (engine.platform.events().poll(event)) windowProcedure(engine, event);
}

bool confirmClose(Engine& engine) {
    platform::MessageBoxRequest request;
    std::string text = formatText(msg(Msg::WillEnd), engine.shell.gameName.c_str());
    request.text = text;
    request.caption = engine.shell.gameName;
    request.buttons = platform::BoxButtons::OkCancel;
    request.icon = platform::BoxIcon::Question;
    request.ownedByWindow = true;
    return engine.platform.dialogs().messageBox(request) == platform::BoxAnswer::Ok;
}

void destroyMainWindow(Engine& engine) {
    if (!engine.shell.windowExists) return;
    engine.shell.quitState = 2;
    engine.platform.window().destroy();
    engine.shell.windowExists = false;
}

void releaseEverything(Engine& engine) {
    if (engine.shell.releaseDone) return;
    engine.shell.releaseDone = true;
    engine.shell.quitState = 2;
    destroyAllTasks(engine);
    destroyAllFrames(engine);
    clearTable(engine.script.records, engine.script.pool, engine.script.globals);
    freePool(engine.script.pool);
    freeScriptCache(engine);
}

}  // namespace vela
