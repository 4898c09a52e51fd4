// Window mode and full screen: the switches between them, the window's place for each, the
// full-screen centring, and the DirectDraw back end's surfaces. Problems are told with the
// error report's box; the run goes on in the mode the switch leaves.
#pragma once

#include <cstdint>

#include "engine.h"
#include "platform/platform.h"

namespace vela {

// Start-up, once the window exists: the object the full-screen switches go through.
void initDisplay(Engine& engine);
// Start-up: the depth setting (0x20 with DirectX, 0 with GDI) and a mode request that has no
// effect before the screen exists.
void applyDisplaySetting(Engine& engine, int32_t setting);

// The DirectDraw back end's back surface, made in the display's format for the screen's size
// (nothing with GDI); released before the display mode changes.
void createSurfaces(Engine& engine);
void releaseSurfaces(Engine& engine);

// Switches to window mode (0) or full screen (1): 0 done, 1 failed. Without a screen, 0.
int32_t setScreenMode(Engine& engine, int32_t mode);
// The switch itself, without the checks of setScreenMode.
int32_t enterScreenMode(Engine& engine, int32_t mode);

// Full screen the way the player asks for it: the window is maximised, which the window
// procedure answers with the switch, and the centring follows.
void maximiseToFullScreen(Engine& engine);

// Where the window goes in the current mode; in full screen it also sets the centring.
platform::WindowPlacement windowRect(Engine& engine);
void fitWindow(Engine& engine);
// Full screen only: the centring computed again once the window system has settled.
void recentre(Engine& engine);

}  // namespace vela
