// The game settings dialog that every start shows before the window: the display back end
// (GDI only, DirectDraw, Direct3D) as the DirectX version allows, and the MMX choice.
#pragma once

#include <cstdint>

#include "engine.h"
#include "platform/dialog.h"

namespace vela {

// What the DirectX version probe answered (0 and 0: no probe library).
struct DirectXProbeAnswer {
    uint32_t version = 0;   // 0x40007 DirectX 7, 0x40009 DirectX 9
    uint32_t revision = 0;  // of DirectX 9: from 0x387 on, 9.0c
};

constexpr int32_t kSettingsStart = 1;  // the dialog's results
constexpr int32_t kSettingsQuit = 2;

// The dialog's controls: the texts, places (dialog units) and hidden controls of resource 106.
platform::DialogTemplate settingsDialogTemplate();

// Shows the dialog (or, with `shown` false, does what its start button does to the settings
// as they are set up) and returns kSettingsStart or kSettingsQuit.
int32_t settingsDialog(Engine& engine, const DirectXProbeAnswer& probe, bool shown = true);

}  // namespace vela
