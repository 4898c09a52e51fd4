// libFuzzer target: any bytes as a message box: the first byte chooses the buttons, the icon
// and the desktop's size, the bytes up to the first zero are the caption and the rest the
// text (code page 932, broken characters and all). The box is laid out, answered by Tab and
// Return, and drawn; it must fit the desktop whenever its buttons do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/headless_platform.h"
#include "platform/virtual_keys.h"

namespace {

constexpr int32_t kDesktopWidths[] = {160, 320, 640, 1920};
constexpr int32_t kDesktopHeights[] = {120, 240, 480, 1080};
constexpr int32_t kWidestButtons = 200;  // two buttons and their margins: narrower desktops may not fit them

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vela::platform;
    if (size == 0) return 0;
    uint8_t choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t zero = rest.find('\0');
    std::string_view caption = rest.substr(0, zero);
    std::string_view text = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    HeadlessDialogs dialogs;
    dialogs.echoToStderr = false;
    dialogs.layOutBoxes = true;
    dialogs.desktopWidth = kDesktopWidths[choice & 3];
    dialogs.desktopHeight = kDesktopHeights[(choice >> 2) & 3];
    dialogs.input = {DialogInput{.kind = DialogInputKind::Key, .virtualKey = vela::vk::Tab}};
    MessageBoxRequest request{.text = text, .caption = caption,
                              .buttons = static_cast<BoxButtons>((choice >> 4) % 3),
                              .icon = static_cast<BoxIcon>((choice >> 6) & 3)};
    dialogs.messageBox(request);
    const Dialog& box = dialogs.dialogs.back();
    if (dialogs.desktopWidth >= kWidestButtons && (box.width > dialogs.desktopWidth || box.height > dialogs.desktopHeight)) {
        std::abort();
    }
    DialogImage picture = dialogs.picture(box);
    if (picture.width != box.width || picture.height != box.height) std::abort();
    return 0;
}
