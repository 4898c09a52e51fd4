/*
 * Turns a message box request into an SDL message box and waits for the choice. It builds two
 * lists in step, SDL's buttons and the answers they stand for. A button's id is its index in the
 * list of answers, so the id SDL reports leads straight back to the answer.
 */
#include "platform/sdl/sdl_dialogs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace vela::platform {

namespace {

uint32_t iconFlags(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Exclamation: return SDL_MESSAGEBOX_WARNING;
        case BoxIcon::Stop: return SDL_MESSAGEBOX_ERROR;
        // SDL has only error, warning and information icons, so a question shares the last with no
        // icon.
        case BoxIcon::Question:
        case BoxIcon::None: return SDL_MESSAGEBOX_INFORMATION;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

BoxAnswer SdlDialogs::messageBox(const MessageBoxRequest& request) {
    // SDL takes UTF-8. Both strings are kept in locals because the box data below only points into
    // them.
    std::string text = cp932ToUtf8(request.text);
    std::string caption = cp932ToUtf8(request.caption);
    // The first button answers Return, the last one Escape.
    std::vector<SDL_MessageBoxButtonData> buttons;
    std::vector<BoxAnswer> answers;
    // The id is taken before the answer is added, so the first button gets 0 and the second 1.
    auto add = [&](BoxAnswer answer, const char* label, uint32_t flags) {
        buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(answers.size()), label});
        answers.push_back(answer);
    };
    switch (request.buttons) {
        // A single button is both first and last, so it takes both keys.
        case BoxButtons::Ok: add(BoxAnswer::Ok, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
        case BoxButtons::OkCancel:
            add(BoxAnswer::Ok, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
            add(BoxAnswer::Cancel, "キャンセル", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
            break;
        case BoxButtons::YesNo:
            add(BoxAnswer::Yes, "はい", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
            add(BoxAnswer::No, "いいえ", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
            break;
    }
    // Built after the last add, since a growing vector may move the buttons that data points to.
    SDL_MessageBoxData data{iconFlags(request.icon), request.ownedByWindow ? window_.sdlWindow() : nullptr, caption.c_str(),
                            text.c_str(), static_cast<int>(buttons.size()), buttons.data(), nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        // No box can be shown (no window system): the text goes to standard error and the
        // first button answers, as the headless boxes do.
        std::fprintf(stderr, "vela: [%s] %s (no box can be shown: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        // front() here and back() below need at least one button, so each kind of BoxButtons must
        // add one above.
        return answers.front();
    }
    if (chosen < 0) return answers.back();  // closed without a button: as Escape
    return answers[static_cast<size_t>(chosen)];
}

}  // namespace vela::platform
