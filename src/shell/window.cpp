#include "shell/window.h"

#include "frame/frame_store.h"
#include "messages.h"
#include "platform/stop_signals.h"
#include "platform/virtual_keys.h"
#include "scene/scene_rendering.h"
#include "scene/screen_modes.h"
#include "scene/screen_presentation.h"
#include "scene/screen_update.h"
#include "script/scheduler.h"
#include "script/script_loader.h"
#include "shell/box_showing.h"
#include "shell/configuration_file.h"
#include "shell/error_report.h"
#include "shell/input_devices.h"
#include "shell/input_recording.h"
#include "shell/player_controls.h"
#include "sound/cd_playback.h"
#include "sound/media_notifications.h"
#include "sound/midi_playback.h"
#include "sound/movie_player.h"
#include "sound/sound_device_setup.h"

namespace vela {

// On failure windowExists is left untouched, so destroyMainWindow does nothing for a window that
// was never made.
bool createMainWindow(Engine& engine) {
    if (!engine.platform.window().create(engine.shell.windowTitle)) return false;
    engine.shell.windowExists = true;
    return true;
}

namespace {

void handleClose(Engine& engine) {
    if (engine.shell.closeMode == kCloseRaisesRequest) {
        engine.shell.closeRequested = true;
        return;
    }
    if (!confirmClose(engine)) return;
    writeConfig(engine);
    destroyMainWindow(engine);
}

uint8_t buttonKey(platform::MouseButton button) {
    switch (button) {
        case platform::MouseButton::Left: return vk::LButton;
        case platform::MouseButton::Right: return vk::RButton;
        case platform::MouseButton::Middle: return vk::MButton;
    }
    // Reached only by a value outside the three enumerators; it counts as the left button.
    return vk::LButton;
}

// Mouse buttons are recorded through the same functions as keyboard keys, under their virtual-key
// codes. The record is changed before refreshButtons runs.
void handleButton(InputState& input, const platform::Event& event) {
    if (event.kind == platform::EventKind::ButtonDown) {
        recordKeyDown(input, buttonKey(event.button), platform::KeyToggle::Flip);
    } else {
        recordKeyUp(input, buttonKey(event.button));
    }
    refreshButtons(input);
}

// The focus went elsewhere: the window will not see the releases of what is held now.
void handleFocusLost(InputState& input) {
    input.windowActive = false;
    input.mouseLeft = 0;
    input.mouseRight = 0;
    releaseAllKeys(input);
}

void showNormalState(Engine& engine) {
    engine.platform.window().setCaption(engine.shell.windowTitle);
    engine.platform.window().setIcon(platform::kNormalIcon);
}

// The caption goes to the window only and windowTitle is not changed, which lets showNormalState
// bring the game's title back.
void handleMinimized(Engine& engine) {
    engine.platform.window().setCaption(msg(Msg::MinimisedCaption));
    engine.platform.window().setIcon(platform::kMinimisedIcon);
}

void handleMaximized(Engine& engine) {
    // Also needed here, as a window maximised straight from its minimised state would otherwise
    // keep that caption and icon.
    showNormalState(engine);
    setScreenMode(engine, kFullScreen);
}

// The window came back to the front: a full screen is taken again.
void handleFocusGained(Engine& engine) {
    engine.shell.input.windowActive = true;
    // A nested pump handles the events still waiting before the mode is looked at. They may change
    // screenMode, or take the focus away again, so the test below must come after it.
    pumpMessages(engine);
    if (engine.scene.display.screenMode == kFullScreen) {
        enterScreenMode(engine, kFullScreen);
        fitWindow(engine);
    }
}

// The box includes its last column and row: a 640 by 480 screen gives 0, 0, 639, 479. The screen
// must exist, which paint checks first.
void markWholeScreen(Scene& scene) {
    scene.dirtyBox = DirtyBox{0, 0, scene.screen->width - 1, scene.screen->height - 1};
}

// What the window showed is redrawn: the whole screen, or the placeholder while there is
// no screen, the run is ending or a box is up over the full-screen Direct3D screen. A shown
// movie lies over the screen and is placed again.
void paint(Engine& engine) {
    Scene& scene = engine.scene;
    if (!scene.screen || engine.shell.quitState != 0 || engine.shell.boxShowing) {
        engine.platform.display().paintPlaceholder();
        return;
    }
    markWholeScreen(scene);
    scene.sceneChanged = true;
    if (scene.display.screenMode == kFullScreen) engine.platform.display().clear();
    updateScreen(engine, displayPresenter(engine));
    if (movieShown(engine)) {
        placeMovie(engine);
    } else {
        markWholeScreen(scene);
    }
}

void windowProcedure(Engine& engine, const platform::Event& event) {
    InputState& input = engine.shell.input;
    switch (event.kind) {
        case platform::EventKind::CloseRequested: handleClose(engine); break;
        case platform::EventKind::MouseMove:
            input.mouseX = event.x;
            input.mouseY = event.y;
            refreshButtons(input);
            break;
        case platform::EventKind::ButtonDown:
        case platform::EventKind::ButtonUp: handleButton(input, event); break;
        case platform::EventKind::Wheel:
            input.wheelTotal = static_cast<int32_t>(static_cast<uint32_t>(input.wheelTotal) +
                                                    static_cast<uint32_t>(event.wheelDelta));
            break;
        case platform::EventKind::KeyDown:
            if (!playerKeyDown(engine, event)) recordKeyDown(input, event.virtualKey, event.toggle);
            break;
        case platform::EventKind::KeyUp:
            if (!playerKeyUp(engine, event.virtualKey)) recordKeyUp(input, event.virtualKey);
            break;
        case platform::EventKind::Character:
            pushChar(input.chars, static_cast<uint16_t>(event.character & 0xFF));
            break;
        case platform::EventKind::ImeCharacter: pushChar(input.chars, event.character); break;
        case platform::EventKind::CompositionChanged: input.compositionActive = event.compositionLength > 0; break;
        case platform::EventKind::FocusGained: handleFocusGained(engine); break;
        case platform::EventKind::FocusLost:
            handleFocusLost(input);
            releasePlayerKeys(engine);
            break;
        // While a movie is shown the window's size requests are ignored.
        case platform::EventKind::Minimized:
            if (!movieShown(engine)) handleMinimized(engine);
            break;
        case platform::EventKind::Restored:
            if (!movieShown(engine)) showNormalState(engine);
            break;
        case platform::EventKind::Maximized:
            if (!movieShown(engine)) handleMaximized(engine);
            break;
        case platform::EventKind::Exposed: paint(engine); break;
    }
}

}  // namespace

void pumpMessages(Engine& engine) {
    // A stop signal is read here, so that it reaches every place that pumps: the main loop,
    // the waits, and a task that runs long without waiting.
    switch (platform::takeStopRequest()) {
        case platform::StopRequest::End: destroyMainWindow(engine); return;
        case platform::StopRequest::Close:
            // A game that handles the close button itself is asked; the confirmation box is
            // not shown, as it would hold the pump (and so the second Ctrl+C) until answered.
            if (engine.shell.closeMode == kCloseRaisesRequest) engine.shell.closeRequested = true;
            break;
        case platform::StopRequest::None: break;
    }
    platform::Event event;
    while (engine.platform.events().poll(event)) {
        recordEvent(engine, event);  // what the game takes, as it takes it
        windowProcedure(engine, event);
    }
    deliverMediaNotifications(engine);
    // Another copy of the program was started and asks this one to come to the front.
    if (engine.platform.singleInstance().raiseRequested() && engine.shell.windowExists) {
        engine.platform.window().raise();
    }
    deliverReports(engine);  // what other threads posted, as posted window messages
}

bool confirmClose(Engine& engine) {
    platform::MessageBoxRequest request;
    std::string text = formatText(msg(Msg::WillEnd), engine.shell.gameName.c_str());
    request.text = text;
    request.caption = engine.shell.gameName;
    request.buttons = platform::BoxButtons::OkCancel;
    request.icon = platform::BoxIcon::Question;
    request.ownedByWindow = true;
    BoxShowing showing(engine);
    return engine.platform.dialogs().messageBox(request) == platform::BoxAnswer::Ok;
}

void destroyMainWindow(Engine& engine) {
    if (!engine.shell.windowExists) return;
    // Set before the window goes, so a repaint handled from here on draws the placeholder and not
    // the scene.
    engine.shell.quitState = 2;
    engine.platform.window().destroy();
    engine.shell.windowExists = false;
}

void releaseEverything(Engine& engine) {
    if (engine.shell.releaseDone) return;
    engine.shell.releaseDone = true;
    engine.shell.quitState = 2;
    midiClose(engine);
    cdStop(engine);
    releaseDisplay(engine);
    releaseSurfaces(engine);
    destroyAllTasks(engine);
    destroyAllFrames(engine);
    deliverReports(engine);  // what the last background loads told: logged, the window being gone
    clearTable(engine.script.records, engine.script.pool, engine.script.globals);
    engine.scene.screen.reset();
    releaseSoundSlots(engine);
    freePool(engine.script.pool);
    releaseSound(engine);
    freeScriptCache(engine);
    if (engine.scene.display.screenMode == kFullScreen) engine.platform.displayModes().restoreDesktop();
}

}  // namespace vela
