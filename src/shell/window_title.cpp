/*
 * Keeps the caption in the engine, where createMainWindow finds it, and updates an existing window
 * at once.
 */
#include "shell/window_title.h"

namespace vela {

void setWindowTitle(Engine& engine, std::string_view text) {
    engine.shell.windowTitle = std::string(text.substr(0, kWindowTitleMaxBytes));
    if (engine.shell.windowExists) engine.platform.window().setCaption(engine.shell.windowTitle);
}

}  // namespace vela
