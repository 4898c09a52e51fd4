/*
 * Moves the game between window mode and full screen and keeps window, display mode and back
 * surface in step. setScreenMode checks the request, enterScreenMode carries it out, and fitWindow
 * places the window by windowRect. Surfaces are released before the display mode changes and made
 * afterwards, because their format is read from the display. The steps share DisplayState, above
 * all screenMode, which windowRect reads and which must therefore be set before the window is
 * placed.
 */
#include "scene/screen_modes.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "messages.h"
#include "scene/scene_rendering.h"
#include "shell/error_report.h"
#include "shell/window.h"
#include "sound/movie_player.h"

namespace vela {

namespace {

constexpr int32_t kSettleMs = 100;  // what a switch waits for the window system to settle

int32_t screenWidth(const Engine& engine) { return engine.scene.screen ? engine.scene.screen->width : 0; }
int32_t screenHeight(const Engine& engine) { return engine.scene.screen ? engine.scene.screen->height : 0; }

void settle(Engine& engine) {
    // Pumped before the wait for messages already queued, and after it for those that arrived
    // meanwhile.
    pumpMessages(engine);
    engine.platform.clock().sleepMs(kSettleMs);
    pumpMessages(engine);
}

// The first mode of the screen's size, replaced by a later one of that size only when it also
// has `depth`: the last exact match wins, else the first of the right size.
std::optional<platform::DisplayMode> findMode(const std::vector<platform::DisplayMode>& modes, int32_t width,
                                              int32_t height, int32_t depth) {
    std::optional<platform::DisplayMode> found;
    for (const platform::DisplayMode& mode : modes) {
        if (mode.width != width || mode.height != height) continue;
        // With depth 32 wanted, depths 16, 32, 24 give 32; with 8 wanted, the same list gives 16.
        if (!found || mode.depth == depth) found = mode;
    }
    return found;
}

// The DirectX full-screen switch (with GDI it only changes the display mode).
int32_t directDrawFullScreen(Engine& engine) {
    DisplayState& display = engine.scene.display;
    platform::DisplayModes& modes = engine.platform.displayModes();
    releaseSurfaces(engine);
    int32_t width = screenWidth(engine);
    int32_t height = screenHeight(engine);
    std::optional<platform::DisplayMode> mode = findMode(modes.modes(width, height), width, height,
                                                         display.fullScreenDepth);
    if (!mode) {
        // Set back before fitWindow, so that windowRect answers for a window and not for full
        // screen.
        display.screenMode = kWindowModeScreen;
        createSurfaces(engine);
        fitWindow(engine);
        warnBox(engine, formatText(msg(Msg::DirectDrawSwitchFailed), width, height, display.fullScreenDepth),
                msg(Msg::ScreenSwitchErrorDirectDraw));
        return 1;
    }
    // The mode found may have another depth than the one asked for; the real one is kept and is
    // what the next switch looks for.
    display.fullScreenDepth = mode->depth;
    modes.change(*mode);
    display.displayWidth = mode->width;
    display.displayHeight = mode->height;
    engine.scene.colourDepth = display.fullScreenDepth;
    createSurfaces(engine);
    return 0;
}

void returnToWindowMode(Engine& engine) {
    releaseSurfaces(engine);
    engine.platform.displayModes().restoreDesktop();
    // Read after the desktop is restored, otherwise it would be the full-screen mode's depth.
    engine.scene.colourDepth = engine.platform.displayModes().current().depth;
    if (engine.scene.screen) createSurfaces(engine);
}

}  // namespace

void initDisplay(Engine& engine) {
    DisplayState& display = engine.scene.display;
    display.desktopBits = engine.platform.displayModes().desktop().depth;
    display.directDrawExists = true;  // the display-mode layer is always there
    if (backEnd(display) == BackEnd::Direct3D) openSceneDevice(engine);
}

void applyDisplaySetting(Engine& engine, int32_t setting) {
    // The high four bits stay in place and the low four are the mode: 0x21 gives depth setting
    // 0x20 and mode 1.
    engine.scene.display.depthSetting = setting & 0xF0;
    setScreenMode(engine, setting & 0x0F);
}

void createSurfaces(Engine& engine) {
    DisplayState& display = engine.scene.display;
    // A Direct3D device that is reset or made anew loses its textures.
    if (backEnd(display) == BackEnd::Direct3D && display.gpu) dropTextures(engine);
    if (backEnd(display) != BackEnd::DirectDraw || !engine.scene.screen) return;
    display.surfaceFormat = engine.platform.display().surfaceFormat();
    // Rounded up to whole bytes: 15 bits take 2. Rows have no padding, so 640 pixels at 16 bits
    // make a pitch of 1280.
    int32_t bytesPerPixel = (display.surfaceFormat.bitsPerPixel + 7) / 8;
    display.surfacePitch = screenWidth(engine) * bytesPerPixel;
    display.backSurface.assign(static_cast<size_t>(display.surfacePitch) * static_cast<size_t>(screenHeight(engine)), 0);
    display.surfacesExist = true;
}

void releaseSurfaces(Engine& engine) {
    DisplayState& display = engine.scene.display;
    display.surfacesExist = false;
    display.backSurface.clear();
    // clear alone keeps the memory reserved; this asks for it to be given back.
    display.backSurface.shrink_to_fit();
}

int32_t setScreenMode(Engine& engine, int32_t mode) {
    DisplayState& display = engine.scene.display;
    if (!engine.scene.screen) return 0;
    // Stays set through the whole switch, including the messages settle pumps; each path below
    // reaches the line that clears it.
    display.modeSwitching = true;
    int32_t result = 0;
    if (mode == kWindowModeScreen && display.desktopBits <= 8) {
        warnBox(engine, msg(Msg::DesktopTooFewColours), msg(Msg::ModeSwitchFailed));
        result = 1;
    } else if (mode != display.screenMode) {
        result = enterScreenMode(engine, mode);
        // Not needed after a failure, as directDrawFullScreen has already fitted the window by
        // then.
        if (result == 0) fitWindow(engine);
    } else {
        fitWindow(engine);
    }
    display.modeSwitching = false;
    return result;
}

int32_t enterScreenMode(Engine& engine, int32_t mode) {
    DisplayState& display = engine.scene.display;
    // Kept because screenMode is overwritten next; it tells a first switch, which has no earlier
    // mode to undo, from a later one.
    int32_t previous = display.screenMode;
    display.screenMode = mode;
    if (mode == kFullScreen) {
        settle(engine);  // the caption goes first, as the window system redraws the frame
        if (directDrawFullScreen(engine) != 0) return 1;
        engine.platform.window().place(windowRect(engine));
        return 0;
    }
    if (mode == kWindowModeScreen) {
        if (display.directDrawExists) {
            returnToWindowMode(engine);
        } else if (previous != kScreenModeUnset) {
            engine.platform.displayModes().restoreDesktop();
        }
    }
    return 0;
}

void maximiseToFullScreen(Engine& engine) {
    engine.platform.window().maximize();
    // Must come before recentre, which does nothing until screenMode says full screen.
    pumpMessages(engine);  // the window procedure takes the maximised window to full screen
    recentre(engine);
}

platform::WindowPlacement windowRect(Engine& engine) {
    DisplayState& display = engine.scene.display;
    platform::WindowPlacement placement;
    if (display.screenMode == kFullScreen) {
        platform::DisplayMode shown = engine.platform.displayModes().current();
        placement = {0, 0, shown.width, shown.height, true};
        // A 640 by 480 screen on an 800 by 600 display gets the origin (80, 60).
        display.originX = (display.displayWidth - screenWidth(engine)) / 2;
        display.originY = (display.displayHeight - screenHeight(engine)) / 2;
        return placement;
    }
    // The frame and caption belong to the window manager: the window is its client area.
    platform::DisplayMode desktop = engine.platform.displayModes().desktop();
    placement.width = screenWidth(engine);
    placement.height = screenHeight(engine);
    // A screen wider than the desktop would give a negative left edge, so it starts at 0 instead.
    placement.left = std::max(0, (desktop.width - placement.width) / 2);
    placement.top = std::max(0, (desktop.height - placement.height) / 2);
    display.originX = 0;
    display.originY = 0;
    return placement;
}

void fitWindow(Engine& engine) {
    // Before the window exists windowRect is not called either, so the origin keeps its old
    // values.
    if (engine.shell.windowExists) engine.platform.window().place(windowRect(engine));
    placeMovie(engine);  // a shown movie follows the window
}

void recentre(Engine& engine) {
    if (engine.scene.display.screenMode != kFullScreen) return;
    // Called for the origin it stores, not for the placement returned; the second call takes in
    // what the messages and the wait have changed.
    windowRect(engine);
    pumpMessages(engine);
    engine.platform.clock().sleepMs(kSettleMs);
    windowRect(engine);
}

}  // namespace vela
