/*
 * Asks the platform once for the DirectX version and keeps it in the shell state; a version below
 * the minimum, or a failed call, sets the display flag to -1 after a box, while a missing setup
 * library returns earlier and leaves the flag alone.
 */
#include "shell/directx_probe.h"

#include <string>

#include "messages.h"

namespace vela {

namespace {

constexpr uint32_t kDirectX7 = 0x00040007;

void showBox(Engine& engine, const std::string& text) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = engine.shell.gameName;
    engine.platform.dialogs().messageBox(request);
}

}  // namespace

void probeDirectX(Engine& engine) {
    platform::DirectXVersion answer = engine.platform.directXVersion();
    if (answer.probe == platform::DirectXProbe::LibraryMissing) {
        showBox(engine, msg(Msg::DirectXSetupMissing));
        return;
    }
    if (answer.probe == platform::DirectXProbe::Answered) {
        engine.shell.dxVersion = answer.version;
        engine.shell.dxRevision = answer.revision;
    }
    // After CallFailed nothing was stored above, so the box shows the value dxVersion already had.
    if (answer.probe == platform::DirectXProbe::CallFailed || engine.shell.dxVersion < kDirectX7) {
        showBox(engine, formatText(msg(Msg::DirectXTooOld), engine.shell.dxVersion));
        engine.scene.display.dxFlag = -1;
    }
}

}  // namespace vela
