/*
 * Shows message boxes on the engine's thread and logs the warnings among them. A warning raised on
 * another thread becomes a queued report; deliverReports later takes the queue and passes each
 * report either back to warnBox, which then shows it directly, or straight to the log.
 */
#include "shell/error_report.h"

#include "shell/box_showing.h"
#include "shell/error_log.h"
#include "shell/text_stream.h"

namespace vela {

void warnBox(Engine& engine, std::string_view message, std::string_view title) {
    if (!onOwnerThread(engine.reports)) {
        // The report holds its own strings, since the caller's views may be gone by the time it is
        // delivered.
        return postReport(engine.reports, Report{true, std::string(title), std::string(message)});
    }
    platform::MessageBoxRequest request;
    request.text = message;
    request.caption = title;
    request.buttons = platform::BoxButtons::Ok;
    request.icon = platform::BoxIcon::Exclamation;
    request.ownedByWindow = engine.shell.windowExists;
    streamMessageBox(engine, title, message);
    {
        // The braces end showing's lifetime as soon as the box is answered, before the entry is
        // logged.
        BoxShowing showing(engine);
        engine.platform.dialogs().messageBox(request);
    }
    logError(engine, title, message);
}

void deliverReports(Engine& engine) {
    for (const Report& report : takeReports(engine.reports)) {
        if (report.box && engine.shell.windowExists) {
            warnBox(engine, report.message, report.title);
        } else {
            logError(engine, report.title, report.message);  // a box that came too late is logged alone
        }
    }
}

platform::BoxAnswer showPlainBox(Engine& engine, std::string_view text, std::string_view caption,
                                 platform::BoxButtons buttons, platform::BoxIcon icon) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    request.ownedByWindow = false;
    streamMessageBox(engine, caption, text);
    return engine.platform.dialogs().messageBox(request);
}

}  // namespace vela
