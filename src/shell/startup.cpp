#include "shell/startup.h"

#include <algorithm>

#include "frame/dissolve.h"
#include "messages.h"
#include "scene/screen_modes.h"
#include "script/crt.h"
#include "script/scheduler.h"
#include "script/script_loader.h"
#include "shell/error_log.h"
#include "shell/input_devices.h"
#include "shell/main_loop.h"
#include "shell/player_controls.h"
#include "shell/window.h"
#include "text/font_choice.h"

namespace vela {

namespace {

constexpr size_t kOptionTokenLimit = 255;
constexpr int32_t kMaxValueCellCount = 1 << 24;
constexpr const char* kFirstScript = "corvaHDtrial";
constexpr int32_t kDirectXDepthSetting = 0x20;  // the display setting's depth with DirectX
// The time-stamp counter against the host's clock over this long gives the clock to a few
// kHz; the original waited a whole second at every start.
constexpr int32_t kClockMeasureMs = 50;

void logInformation(Engine& engine, Msg entry) { logError(engine, msg(Msg::Information), msg(entry)); }

// The processor's clock, unless the run must repeat exactly (the shell identified it already).
void detectProcessor(Engine& engine) {
    if (!engine.shell.measureProcessorClock) return;
    int32_t clock = platform::measureClockKHz(engine.shell.processor, kClockMeasureMs);
    if (clock != 0) engine.shell.cpuClockKHz = clock;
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

bool startGame(Engine& engine, const std::vector<std::string>& gameTokens) {
    ShellState& shell = engine.shell;
    shell.installFolder = shell.exeFolder;
    shell.playerSettings =
        loadPlayerSettings(playerSettingsPath(engine.platform.files().userConfigFolder(), shell.exeFolder));
    applyPlayerVolume(engine);
    logInformation(engine, Msg::Started);
    applyGameOptions(engine, gameTokens);
    // The game strings, the registry values and the configuration file take their place here.
    if (shell.firstScreenMode >= 0) engine.scene.display.windowModeSetting = shell.firstScreenMode;
    chooseStartupFont(engine);  // the default text font when the configuration names none
    detectProcessor(engine);
    // Making the dissolve's permutation draws from the generator the scripts' random numbers use.
    engine.script.randomState = randomStateAfterShuffle();
    // The settings dialog takes its place here.
    releaseHeldKeys(engine);  // keys the player still holds from the settings dialog

    makePool(engine.script.pool, std::clamp(shell.valueCellCount, 0, kMaxValueCellCount));
    checkStuckJoystick(engine);
    if (!createMainWindow(engine)) return false;
    initDisplay(engine);
    applyDisplaySetting(engine, engine.scene.display.dxFlag > 0 ? kDirectXDepthSetting : 0);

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
        return false;
    }
    first->next = -1;
    logInformation(engine, Msg::StartingGame);
    return true;
}

void endGame(Engine& engine) { logInformation(engine, Msg::GameEnded); }

int runGame(Engine& engine, const std::vector<std::string>& gameTokens) {
    if (startGame(engine, gameTokens)) mainLoop(engine);
    endGame(engine);
    return 0;
}

}  // namespace vela
