/*
 * Turns SDL's event queue into the engine's own events. Each poll first lets waiting dialogs
 * appear, then hands out the front of a queue shared with the rest of the platform, and asks SDL
 * for more only when that queue is empty. One SDL event may give no engine event or several, and
 * those left over wait for later polls. Text depends on the order of SDL's events: an edited
 * composition sets a flag that the key and text translations read, and committed text clears it.
 */
#include "platform/sdl/sdl_events.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/cp932.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/sdl/x11_keyboard.h"
#include "platform/virtual_keys.h"

namespace vela::platform {

namespace {

constexpr int32_t kWheelNotch = 120;

// The length of the UTF-8 character that starts with `lead`.
size_t utf8Length(unsigned char lead) {
    // The high bits of the first byte tell the length: 0xC3 shifted by 5 is 6, so two bytes, and
    // 0xE3 shifted by 4 is 0xE, so three. Anything else counts as four, even a stray continuation
    // byte, so the caller must cap the result at the text that is left.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    return 4;
}

// For the three lock keys the state comes from SDL as it stands now, not from the key event; any
// other key reports Flip.
KeyToggle lockState(uint8_t virtualKey) {
    SDL_Keymod mods = SDL_GetModState();
    switch (virtualKey) {
        case vk::Capital: return (mods & KMOD_CAPS) ? KeyToggle::On : KeyToggle::Off;
        case vk::NumLock: return (mods & KMOD_NUM) ? KeyToggle::On : KeyToggle::Off;
        case vk::Scroll: return (mods & KMOD_SCROLL) ? KeyToggle::On : KeyToggle::Off;
        default: return KeyToggle::Flip;
    }
}

}  // namespace

bool SdlEvents::poll(Event& event) {
    dialogs_.showWaitingBoxes();
    // Events that translate to nothing do not end the loop, so a false result means that both
    // queues ran dry.
    SDL_Event sdlEvent;
    while (pending_.empty() && SDL_PollEvent(&sdlEvent)) translate(sdlEvent);
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool SdlEvents::shiftHeld() {
    // SDL follows the modifiers only while its window has the keyboard focus. With the focus,
    // pumping brings the state up to date; without it, or before there is a window, X11 is asked
    // instead.
    if (window_.sdlWindow() && (SDL_GetWindowFlags(window_.sdlWindow()) & SDL_WINDOW_INPUT_FOCUS)) {
        SDL_PumpEvents();
        return (SDL_GetModState() & KMOD_SHIFT) != 0;
    }
    return x11ShiftHeld();
}

void SdlEvents::translate(const SDL_Event& sdlEvent) {
    switch (sdlEvent.type) {
        case SDL_QUIT: post(plainEvent(EventKind::CloseRequested)); break;  // a signal from outside
        case SDL_WINDOWEVENT: translateWindowEvent(sdlEvent.window); break;
        case SDL_MOUSEMOTION: {
            int32_t x = 0, y = 0;
            window_.gamePointOf(sdlEvent.motion.x, sdlEvent.motion.y, x, y);
            post(mouseMoveEvent(x, y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            EventKind kind = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
            int32_t x = 0, y = 0;
            window_.gamePointOf(sdlEvent.button.x, sdlEvent.button.y, x, y);
            post(mouseMoveEvent(x, y));  // the press happens where the pointer is
            // Further buttons of the mouse give only the move above.
            if (sdlEvent.button.button == SDL_BUTTON_LEFT) post(buttonEvent(kind, MouseButton::Left));
            if (sdlEvent.button.button == SDL_BUTTON_RIGHT) post(buttonEvent(kind, MouseButton::Right));
            if (sdlEvent.button.button == SDL_BUTTON_MIDDLE) post(buttonEvent(kind, MouseButton::Middle));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int32_t notches = sdlEvent.wheel.y;
            // A flipped wheel reports the opposite sign, so it is turned back: two flipped notches
            // of -2 become 2 and are posted as 240. A purely sideways scroll has y 0 and posts
            // nothing.
            if (sdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0) post(wheelEvent(notches * kWheelNotch));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: translateKey(sdlEvent.key); break;
        case SDL_TEXTEDITING: {
            // The length counts code page 932 bytes: two kana are 6 bytes in UTF-8 but 4 here.
            // Text without a conversion falls back to its UTF-8 length, so it still counts as
            // composing; an empty text ends the composition.
            std::optional<std::string> composition = utf8ToCp932(sdlEvent.edit.text);
            int32_t length = composition ? static_cast<int32_t>(composition->size())
                                         : static_cast<int32_t>(std::strlen(sdlEvent.edit.text));
            composing_ = length > 0;
            post(compositionEvent(length));
            break;
        }
        case SDL_TEXTINPUT: translateText(sdlEvent.text.text); break;
        default: break;
    }
}

void SdlEvents::translateWindowEvent(const SDL_WindowEvent& windowEvent) {
    switch (windowEvent.event) {
        case SDL_WINDOWEVENT_CLOSE: post(plainEvent(EventKind::CloseRequested)); break;
        case SDL_WINDOWEVENT_MINIMIZED: post(plainEvent(EventKind::Minimized)); break;
        case SDL_WINDOWEVENT_RESTORED: post(plainEvent(EventKind::Restored)); break;
        case SDL_WINDOWEVENT_MAXIMIZED: post(plainEvent(EventKind::Maximized)); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: post(plainEvent(EventKind::Exposed)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: post(plainEvent(EventKind::FocusGained)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: post(plainEvent(EventKind::FocusLost)); break;
        default: break;
    }
}

void SdlEvents::translateKey(const SDL_KeyboardEvent& key) {
    uint8_t virtualKey = virtualKeyOf(key.keysym.scancode);
    // Keys without a code are dropped for press and release alike.
    if (virtualKey == 0) return;
    if (key.type == SDL_KEYUP) {
        post(keyEvent(EventKind::KeyUp, virtualKey));
        return;
    }
    // Alt's own press already carries the Alt modifier, so it is left out here and does not count
    // as pressed together with Alt.
    bool altHeld = (key.keysym.mod & KMOD_ALT) != 0 && virtualKey != vk::Menu;
    post(keyEvent(EventKind::KeyDown, virtualKey, lockState(virtualKey), altHeld));
    // Keys that type a control character, which SDL's text input leaves out.
    if (virtualKey == vk::Return || virtualKey == vk::Back || virtualKey == vk::Tab || virtualKey == vk::Escape) {
        // These four virtual-key codes equal their control characters (Return is 13 in both), so
        // the code is posted as the character. During a composition the keys belong to the input
        // method and give no character.
        if (!composing_ && !altHeld) post(characterEvent(EventKind::Character, virtualKey));
    }
}

// Committed text: one event per character, double-byte characters whole when the input
// method composed them and byte by byte when typed directly.
void SdlEvents::translateText(const char* utf8) {
    // Taken before the loop because the flag is cleared once the text has been delivered.
    bool fromInputMethod = composing_;
    for (size_t at = 0; utf8[at] != '\0';) {
        // The cap keeps a sequence cut short at the end of the text from stepping past its
        // terminator.
        size_t length = std::min(utf8Length(static_cast<unsigned char>(utf8[at])), std::strlen(utf8 + at));
        std::optional<std::string> character = utf8ToCp932(std::string_view(utf8 + at, length));
        at += length;
        if (!character || character->empty()) continue;  // nothing code page 932 can show
        const auto* bytes = reinterpret_cast<const unsigned char*>(character->data());
        if (fromInputMethod) {
            // The first byte goes high: 0x82 and 0xA0 become the single value 0x82A0, where typed
            // text would give two events.
            uint16_t value = character->size() == 2 ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : bytes[0];
            post(characterEvent(EventKind::ImeCharacter, value));
        } else {
            for (size_t i = 0; i < character->size(); ++i) post(characterEvent(EventKind::Character, bytes[i]));
        }
    }
    // The end of the composition is posted after its characters, so the engine receives the text
    // first.
    if (composing_) {
        composing_ = false;
        post(compositionEvent(0));
    }
}

}  // namespace vela::platform
