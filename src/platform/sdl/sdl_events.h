// SDL's events as the window system's events of the engine: the window's states, the mouse
// in game pixels, keys as virtual-key codes, typed text in code page 932.
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/platform.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_screen_window.h"

namespace vela::platform {

class SdlEvents final : public Events {
public:
    SdlEvents(SdlScreenWindow& window, std::deque<Event>& pending, SdlDialogs& dialogs)
        : window_(window), pending_(pending), dialogs_(dialogs) {}
    bool poll(Event& event) override;
    void post(const Event& event) override { pending_.push_back(event); }
    bool shiftHeld() override;

private:
    void translate(const SDL_Event& sdlEvent);
    void translateWindowEvent(const SDL_WindowEvent& windowEvent);
    void translateKey(const SDL_KeyboardEvent& key);
    void translateText(const char* utf8);

    SdlScreenWindow& window_;
    std::deque<Event>& pending_;
    SdlDialogs& dialogs_;  // boxes other threads asked for are shown whenever events are looked at
    bool composing_ = false;  // the input method shows a composition; its text is committed as IME characters
};

}  // namespace vela::platform
