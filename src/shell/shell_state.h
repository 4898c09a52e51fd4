// What the application shell keeps for the whole run: the start-up settings, the window's
// state, the quit state, the input state and the options of the command line.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "platform/processor.h"
#include "script/value.h"
#include "shell/busy_pump.h"
#include "shell/input_recording.h"
#include "shell/input_replay.h"
#include "shell/input_state.h"
#include "shell/player_control_state.h"
#include "shell/player_settings.h"
#include "shell/text_stream.h"
#include "shell/timed_screenshots.h"

namespace vela {

// closeMode: what the window's close button does.
constexpr int32_t kCloseConfirms = 0;       // asks the player whether the game ends
constexpr int32_t kCloseRaisesRequest = 1;  // only raises closeRequested; the scripts decide

struct ShellState {
    // 0 running; 1 the main loop must end and destroy the window; 2 the window is being
    // destroyed. It only grows.
    int32_t quitState = 0;
    bool windowExists = false;
    bool releaseDone = false;  // the window's destruction has released everything
    std::string windowTitle = "corvaHDtrial";  // code page 932
    int32_t closeMode = kCloseConfirms;
    bool closeRequested = false;
    BusyPump busyPump;  // the hand-over of a task that runs without waiting
    // A box or dialog is up over the full-screen Direct3D screen: painting shows the placeholder.
    bool boxShowing = false;
    InputState input;

    int32_t cpuClockKHz = 33000;  // the processor's clock; this value until measured
    // The measurement under way since start-up, which cpuClockKHz takes when a script first
    // asks for it (processor_clock.h).
    std::future<int32_t> clockMeasurement;
    // Identified at once (a few instructions); the clock is measured at start-up only. Its MMX
    // choice selects the MMX forms of the masked and blended copies.
    platform::ProcessorRecord processor = platform::identifyProcessor();
    bool measureProcessorClock = false;  // the program measures; repeatable runs keep 33000

    // Start-up settings (text in code page 932; folders are host paths).
    std::string registryName = "Lumerant";
    std::string gameName = "corvaHDtrial";
    std::string saveFolderName = "VELA";
    std::string discFolderName = "VELA";
    std::string exeFolder;      // the game folder: working and installation folder
    std::string installFolder;  // holds the "save" folder of the error log
    std::string discFolder;     // empty until the disc is found
    std::string discProbeName = "bgm256.atm";
    int32_t valueCellCount = kDefaultPoolCapacity;
    bool singleInstance = true;
    int32_t installMode = -1;  // the registry's "InstMode" as a digit; -1 absent
    int32_t movieMode = 0;     // the registry's "MV_Mode" as a digit
    int32_t midiSwitch = 1;    // MIDI music on (1) or off (0)
    // 0 before the configuration file is read; 2 it held the running marker; 1 once start-up
    // has gone past the settings.
    int32_t configState = 0;
    uint32_t dxVersion = 0, dxRevision = 0;  // the DirectX probe's answer
    std::string discImage;  // a disc image or folder the command line names as the disc; empty none

    // Command-line options of this program.
    bool trace = false;   // print every command a task runs to standard error
    bool verboseLog = false;   // copy each entry of the error log to standard error
    bool keepErrorLog = true;  // false: entries are dropped (the tools' look at a game)
    bool gdiChosen = false;  // --display gdi: the choice the settings dialog would give
    bool directDrawChosen = false;  // --display directdraw
    bool direct3DChosen = false;    // --display direct3d
    int64_t runMs = -1;   // end the run normally once the clock passes this; -1 never
    int32_t firstScreenMode = -1;  // the player's choice over the stored screen mode; -1 none
    InputReplay replay;   // events played into the window as the run goes
    InputRecording recording;  // the player's events written down; off unless asked for
    TimedScreenshots screenshotsAt;  // the screen written to files at given times
    TextStream textStream;  // the text shown, for reading tools; off unless asked for
    PlayerSettings playerSettings;  // this game's settings of the player, read at start-up
    bool startWithoutSettings = false;  // --start: the settings dialog's start button, unseen
    bool quitInSettings = false;        // the settings dialog was quit: the run ends at once
    PlayerControlState player;      // the player's own keys, which no game sees

    // The game clock's pace: it runs clockSpeed times as fast as the host's clock, counted
    // from the host's and the game clock's times where the pace last changed.
    int32_t clockSpeed = 1;
    int64_t clockBaseHostMs = 0;
    int64_t clockBaseGameMs = 0;
};

}  // namespace vela
