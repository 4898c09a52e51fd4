#include "shell/startup.h"

#include <algorithm>

#include "frame/dissolve.h"
#include "messages.h"
#include "resource/host_path_confinement.h"
#include "scene/screen_modes.h"
#include "script/crt.h"
#include "script/scheduler.h"
#include "script/script_loader.h"
#include "shell/configuration_file.h"
#include "shell/directx_probe.h"
#include "shell/error_log.h"
#include "shell/game_strings.h"
#include "shell/installer_values.h"
#include "shell/input_devices.h"
#include "shell/main_loop.h"
#include "shell/processor_clock.h"
#include "shell/settings_dialog.h"
#include "shell/window.h"
#include "text/font_choice.h"

namespace vela {

namespace {

constexpr size_t kOptionTokenLimit = 255;
constexpr int32_t kMaxValueCellCount = 1 << 24;
constexpr const char* kFirstScript = "corvaHDtrial";
constexpr int32_t kDirectXDepthSetting = 0x20;  // the display setting's depth with DirectX
constexpr const char* kInstanceLockName = "VELA";  // shared by every game: one game at a time

void logInformation(Engine& engine, Msg entry) { logError(engine, msg(Msg::Information), msg(entry)); }

// The previous run did not end normally (or the player held Shift to ask for this advice).
void showPreviousRunWarning(Engine& engine) {
    platform::MessageBoxRequest request;
    request.text = msg(Msg::PreviousRunWarning);
    request.caption = msg(Msg::StartupInformation);
    engine.platform.dialogs().messageBox(request);
}

}  // namespace

void applyGameOptions(Engine& engine, const std::vector<std::string>& tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token.size() > kOptionTokenLimit || token.size() < 2 || token[0] != '-') continue;
        // The value follows in the same token ("-v50000"); a value given as the next token
        // ("-v 50000") is taken too, where the original read an empty value.
        auto value = [&](size_t prefix) {
            if (token.size() > prefix || i + 1 >= tokens.size()) return token.substr(prefix);
            return tokens[++i];
        };
        switch (token[1]) {
            case 'c':
                if (token.size() >= 3 && token[2] == 'd') engine.shell.discProbeName = value(3);
                break;
            case 'v': engine.shell.valueCellCount = crtAtoi(value(2)); break;
            case 'w': engine.shell.singleInstance = false; break;
            default: break;
        }
    }
}

StartupResult startGame(Engine& engine, const std::vector<std::string>& gameTokens) {
    ShellState& shell = engine.shell;
    DisplayState& display = engine.scene.display;
    // The first entry goes to the game folder's log: the installation folder is not known yet.
    shell.installFolder = shell.exeFolder;
    shell.playerSettings =
        loadPlayerSettings(playerSettingsPath(engine.platform.files().userConfigFolder(), shell.exeFolder));
    // The player may let this game leave its folders for good; --allow-outside-folders does so for a run.
    if (playerSetting(shell.playerSettings, kAllowOutsideFoldersSetting) == "yes") engine.resource.mayLeaveFolders = true;
    logInformation(engine, Msg::Started);
    applyGameOptions(engine, gameTokens);
    platform::SingleInstance& instance = engine.platform.singleInstance();
    if (instance.claim(kInstanceLockName) == platform::InstanceClaim::AnotherRuns && shell.singleInstance) {
        instance.askOthersToRaise();
        instance.release();
        return {StartupNext::ExitNow, kExitRefused};
    }
    // A network path cannot arise here: the game folder is a folder of this system, already
    // the working directory.
    readGameStrings(engine);
    readInstallerValues(engine);
    display.desktopBits = engine.platform.displayModes().desktop().depth;
    readConfiguration(engine);
    chooseStartupFont(engine);  // the default text font when the configuration names none
    probeDirectX(engine);
    startClockMeasurement(engine.shell);  // the shell identified the processor already
    if (shell.singleInstance && (shell.configState == 2 || engine.platform.events().shiftHeld())) {
        showPreviousRunWarning(engine);
    }
    if (shell.gdiChosen) display.dxFlag = 0;  // the player chose GDI on the command line
    if (shell.directDrawChosen || shell.direct3DChosen) {
        display.dxFlag = 1;
        display.d3dFlag = shell.direct3DChosen ? 1 : 0;
    }
    // The settings dialog; quitting it ends the run at once, before any window.
    if (settingsDialog(engine, DirectXProbeAnswer{shell.dxVersion, shell.dxRevision}, !shell.startWithoutSettings) ==
        kSettingsQuit) {
        shell.quitInSettings = true;
        instance.release();
        return {StartupNext::ExitNow, kExitNormal};
    }
    if (display.dxFlag <= 0) display.d3dFlag = 0;
    shell.configState = 1;
    releaseHeldKeys(engine);  // keys the player still holds from the settings dialog

    makePool(engine.script.pool, std::clamp(shell.valueCellCount, 0, kMaxValueCellCount));
    checkStuckJoystick(engine);
    if (!createMainWindow(engine)) return {StartupNext::EndSteps, kExitNormal};
    initDisplay(engine);
    if (display.windowModeSetting == kScreenModeUnset) display.windowModeSetting = kWindowModeScreen;
    applyDisplaySetting(engine, display.dxFlag > 0 ? kDirectXDepthSetting : 0);
    // Making the dissolve's permutation draws from the generator the scripts' random numbers use.
    engine.script.randomState = randomStateAfterShuffle();

    ScriptTask* first = newTaskRecord(engine);
    if (!first || !loadScript(engine, *first, kFirstScript)) {
        platform::MessageBoxRequest request;
        request.text = msg(Msg::StartupFileUnreadable);
        request.caption = msg(Msg::StartupError);
        request.icon = platform::BoxIcon::Exclamation;
        request.ownedByWindow = true;
        engine.platform.dialogs().messageBox(request);
        destroyMainWindow(engine);
        releaseEverything(engine);
        return {StartupNext::EndSteps, kExitNormal};
    }
    first->next = -1;
    writeRunningMarker(engine);
    engine.platform.inputMethod().closeStatusWindow();
    logInformation(engine, Msg::StartingGame);
    return {};
}

void endGame(Engine& engine) {
    closeTextStream(engine);
    engine.platform.singleInstance().release();
    logInformation(engine, Msg::GameEnded);
}

int runGame(Engine& engine, const std::vector<std::string>& gameTokens) {
    StartupResult start = startGame(engine, gameTokens);
    if (start.next == StartupNext::ExitNow) return start.exitCode;
    if (start) mainLoop(engine);
    endGame(engine);
    return kExitNormal;
}

}  // namespace vela
