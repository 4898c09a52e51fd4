/*
 * Passes text to the desktop's clipboard, copying it first because SDL needs a terminating zero
 * that a string_view need not have.
 */
#include "platform/sdl/sdl_clipboard.h"

#include <SDL.h>

#include <string>

namespace vela::platform {

namespace {

class SdlClipboard final : public Clipboard {
public:
    void setText(std::string_view utf8) override { SDL_SetClipboardText(std::string(utf8).c_str()); }
};

}  // namespace

std::unique_ptr<Clipboard> openSdlClipboard() { return std::make_unique<SdlClipboard>(); }

}  // namespace vela::platform
