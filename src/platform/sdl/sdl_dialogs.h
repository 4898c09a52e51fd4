// Message boxes and dialogs on SDL2: each a window of its own above the game window, drawn
// by the dialog painter with the engine's fonts and magnified by the factor the game window
// takes on this desktop. Only the thread that made the platform shows them; a box asked for
// by another thread waits until that thread's next look at its events shows it.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dialog_drawing.h"
#include "platform/dialog_session.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_screen_window.h"

namespace vela::platform {

class SdlDialogs final : public Dialogs {
public:
    SdlDialogs(SdlScreenWindow& gameWindow, const SdlWindowOptions& options)
        : gameWindow_(gameWindow), options_(options), mainThread_(std::this_thread::get_id()) {}
    BoxAnswer messageBox(const MessageBoxRequest& request) override;
    int32_t runDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure) override;
    // Shows the boxes other threads are waiting for; the events call it on the main thread.
    void showWaitingBoxes();

private:
    struct WaitingBox {
        const MessageBoxRequest* request;
        BoxAnswer answer = BoxAnswer::Ok;
        bool answered = false;
    };
    BoxAnswer showBox(const MessageBoxRequest& request);
    int32_t runModal(DialogSession& session);
    int32_t factor();

    SdlScreenWindow& gameWindow_;  // while it exists, every dialog is modal for it
    SdlWindowOptions options_;
    std::thread::id mainThread_;
    DialogDrawing drawing_;
    std::mutex waitingLock_;
    std::condition_variable answered_;
    std::deque<WaitingBox*> waiting_;
};

}  // namespace vela::platform
