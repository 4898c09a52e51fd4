/*
 * Shows dialogs and message boxes in windows of their own and runs them until they are answered.
 * runModal is the common path: it paints the session's dialog, turns SDL events into DialogInput
 * and feeds them to the session until that ends. The main thread shows its boxes directly; other
 * threads queue theirs and sleep until the main thread calls showWaitingBoxes. The queue and its
 * answers are shared under waitingLock_, which is not held while a box is on the screen.
 */
#include "platform/sdl/sdl_dialogs.h"

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/message_box_dialog.h"
#include "platform/screen_scaling.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"

namespace vela::platform {

namespace {

// The game's screen before a script makes it: what the dialogs are magnified for.
constexpr int32_t kTypicalScreenWidth = 640, kTypicalScreenHeight = 480;
constexpr uint32_t kWaitMs = 100;  // the longest the dialog waits for an event at a time
constexpr int32_t kTypicalDesktopWidth = 1280, kTypicalDesktopHeight = 1024;

SDL_Rect usableBounds() {
    SDL_Rect usable{0, 0, kTypicalDesktopWidth, kTypicalDesktopHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, kTypicalDesktopWidth, kTypicalDesktopHeight};
    return usable;
}

// A dialog window while it is up: its renderer and the texture its picture goes into. The
// pointer shows as the system's arrow over it, whatever the game made of it; the game's
// cursor comes back when the dialog goes.
class ModalWindow {
public:
    ModalWindow(const std::string& captionUtf8, int32_t width, int32_t height, SDL_Window* owner)
        : gameCursor_(SDL_GetCursor()), gameCursorShown_(SDL_ShowCursor(SDL_QUERY)) {
        // The game's cursor and its visibility were saved by the initialisers above, which must
        // run before these two calls change them.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
        window_ = SDL_CreateWindow(captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
        if (!window_) return;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) {
            // The texture has the magnified size, so the image given to show must have been
            // magnified by the same factor.
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        }
        if (owner) SDL_SetWindowModalFor(window_, owner);  // the desktop keeps it above the game window
        SDL_RaiseWindow(window_);
    }
    ~ModalWindow() {
        // Released in the reverse order of making, as the texture belongs to the renderer and the
        // renderer to the window. The cursor is restored even when no window could be made.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_SetCursor(gameCursor_);
        SDL_ShowCursor(gameCursorShown_);
    }
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;

    // The texture is made last and needs the other two, so it alone tells whether all three exist.
    bool ready() const { return texture_ != nullptr; }
    uint32_t id() const { return SDL_GetWindowID(window_); }
    void show(const DialogImage& image) {
        // SDL wants the length of a row in bytes, hence the width times four.
        SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * static_cast<int>(sizeof(uint32_t)));
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Cursor* gameCursor_;
    int gameCursorShown_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// What an SDL event of the dialog's window means to the dialog; false when nothing.
bool dialogInputOf(const SDL_Event& event, int32_t factor, DialogInput& input, std::vector<DialogInput>& typed) {
    switch (event.type) {
        case SDL_QUIT: input.kind = DialogInputKind::Close; return true;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) return false;
            input.kind = DialogInputKind::Close;
            return true;
        case SDL_KEYDOWN:
            input.kind = DialogInputKind::Key;
            input.virtualKey = virtualKeyOf(event.key.keysym.scancode);
            input.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            // A key without a virtual key code means nothing to the dialog and is dropped.
            return input.virtualKey != 0;
        case SDL_TEXTINPUT: {
            // Text that code page 932 cannot hold becomes empty and types nothing.
            std::string text = utf8ToCp932(event.text.text).value_or("");
            for (size_t i = 0; i < text.size();) {
                typed.push_back(DialogInput{.kind = DialogInputKind::Character, .character = nextCharacter(text, i)});
            }
            // One event may carry several characters, so they go out through `typed`; false says
            // that `input` holds nothing.
            return false;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            input.kind = event.type == SDL_MOUSEBUTTONDOWN ? DialogInputKind::ButtonDown : DialogInputKind::ButtonUp;
            // Back from window pixels to the dialog's own: at factor 2, window column 301 is
            // dialog column 150.
            input.x = event.button.x / factor;
            input.y = event.button.y / factor;
            return true;
        case SDL_MOUSEMOTION:
            input.kind = DialogInputKind::Move;
            input.x = event.motion.x / factor;
            input.y = event.motion.y / factor;
            return (event.motion.state & SDL_BUTTON_LMASK) != 0;  // only a drag changes anything
        case SDL_MOUSEWHEEL: {
            int32_t x = 0, y = 0;
            // The position is asked for separately, as the wheel event is used here for its turn
            // alone.
            SDL_GetMouseState(&x, &y);
            input.kind = DialogInputKind::Wheel;
            input.x = x / factor;
            input.y = y / factor;
            // A flipped wheel reports the opposite sign; turning it back gives the dialog one
            // meaning for a notch.
            input.wheelNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            return input.wheelNotches != 0;
        }
        default: return false;
    }
}

uint32_t windowOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        // SDL numbers windows from 1, so 0 matches no dialog window.
        default: return 0;
    }
}

}  // namespace

int32_t SdlDialogs::factor() {
    // A scale set in the options wins over the desktop's size. Otherwise a usable area of 1280 ×
    // 1024 gives min(1280 / 640, 1024 / 480) = 2.
    if (options_.scale > 0) return options_.scale;
    SDL_Rect usable = usableBounds();
    return windowFactor(kTypicalScreenWidth, kTypicalScreenHeight, usable.w, usable.h);
}

int32_t SdlDialogs::runModal(DialogSession& session) {
    int32_t magnification = factor();
    const Dialog& dialog = session.dialog();
    ModalWindow window(cp932ToUtf8(dialog.caption), dialog.width * magnification, dialog.height * magnification,
                       gameWindow_.sdlWindow());
    if (!window.ready()) {
        // No window can be made: the default button answers, as without a display.
        session.input(DialogInput{.kind = DialogInputKind::Key, .virtualKey = vk::Return});
        // Return may leave the session open, so Close is tried next; if that does not end it
        // either, the caller gets kDialogCancel.
        if (!session.ended()) session.input(DialogInput{.kind = DialogInputKind::Close});
        return session.ended() ? session.result() : kDialogCancel;
    }
    // The game window's own events wait until the dialog is gone (its input is dropped: the
    // dialog is modal).
    std::vector<SDL_Event> forGameWindow;
    bool dirty = true;
    while (!session.ended()) {
        if (dirty) window.show(drawing_.paint(session.dialog()).magnified(magnification));
        dirty = false;
        SDL_Event event;
        // A timeout just goes round again, without painting unless something changed.
        if (!SDL_WaitEventTimeout(&event, kWaitMs)) continue;
        uint32_t target = windowOf(event);
        // SDL_QUIT belongs to no window and must pass this test to close the dialog. Of the other
        // windows' events, just the window events are kept; keys and mouse input are dropped.
        if (event.type != SDL_QUIT && target != window.id()) {
            if (event.type == SDL_WINDOWEVENT) forGameWindow.push_back(event);
            continue;
        }
        // An exposed window has lost its picture, yet dialogInputOf reports nothing for it, so the
        // repaint is asked for here.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) dirty = true;
        DialogInput input;
        std::vector<DialogInput> typed;
        // Either the event gave one input or it filled `typed` with characters, never both, so the
        // loop below handles the two alike.
        if (dialogInputOf(event, magnification, input, typed)) typed.insert(typed.begin(), input);
        for (const DialogInput& each : typed) session.input(each);
        dirty = dirty || !typed.empty();
    }
    // Put back in the order they came, and not before the loop ends, since the loop would
    // otherwise take them from the queue again.
    for (SDL_Event& event : forGameWindow) SDL_PushEvent(&event);
    return session.result();
}

BoxAnswer SdlDialogs::showBox(const MessageBoxRequest& request) {
    int32_t magnification = factor();
    SDL_Rect usable = usableBounds();
    // The room is given in unmagnified dialog pixels: 1280 × 1024 at factor 2 leaves 640 × 512 for
    // the layout.
    Dialog box = messageBoxDialog(request, drawing_.text(), usable.w / magnification, usable.h / magnification);
    MessageBoxProcedure procedure(request.buttons);
    DialogSession session(std::move(box), procedure);
    session.start();
    BoxAnswer answer = boxAnswer(request.buttons, runModal(session));
    reportBox(request, answer);
    return answer;
}

BoxAnswer SdlDialogs::messageBox(const MessageBoxRequest& request) {
    // Waiting on the main thread would never end, because that is the thread that answers the
    // queue.
    if (std::this_thread::get_id() == mainThread_) return showBox(request);
    // The queue holds a pointer to this local, which stays valid because the function does not
    // return before `answered` is set.
    WaitingBox waiting{&request};
    std::unique_lock<std::mutex> lock(waitingLock_);
    waiting_.push_back(&waiting);
    // The wait gives up the lock while it sleeps. The test of this box's own flag sends the thread
    // back to sleep when it was woken for another box.
    answered_.wait(lock, [&waiting] { return waiting.answered; });
    return waiting.answer;
}

void SdlDialogs::showWaitingBoxes() {
    for (;;) {
        WaitingBox* next = nullptr;
        {
            std::lock_guard<std::mutex> lock(waitingLock_);
            if (waiting_.empty()) return;
            next = waiting_.front();
            waiting_.pop_front();
        }
        // Shown without the lock, so other threads can queue boxes meanwhile; the loop takes those
        // too before it returns.
        BoxAnswer answer = showBox(*next->request);
        {
            std::lock_guard<std::mutex> lock(waitingLock_);
            next->answer = answer;
            // Once the lock is released the waiting thread may return and its WaitingBox be gone,
            // so `next` must not be touched after this block.
            next->answered = true;
        }
        // All waiters share one condition, and waking a single one might pick a thread whose box
        // is still unanswered.
        answered_.notify_all();
    }
}

int32_t SdlDialogs::runDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure) {
    DialogSession session(drawing_.layout(dialogTemplate), procedure);
    session.start();
    // The procedure may end the dialog during start; then its result is returned and no window
    // appears.
    return session.ended() ? session.result() : runModal(session);
}

}  // namespace vela::platform
