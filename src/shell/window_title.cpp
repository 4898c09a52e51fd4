/*
 * Keeps the caption, cut to its byte limit, even before the window exists; the text stream gets it
 * either way.
 */
#include "shell/window_title.h"

#include "shell/text_stream.h"

namespace vela {

void setWindowTitle(Engine& engine, std::string_view text) {
    engine.shell.windowTitle = std::string(text.substr(0, kWindowTitleMaxBytes));
    streamWindowTitle(engine, engine.shell.windowTitle);
    if (engine.shell.windowExists) engine.platform.window().setCaption(engine.shell.windowTitle);
}

}  // namespace vela
