#include "shell/main_loop.h"

#include <algorithm>
#include <new>

#include "frame/frame_store.h"
#include "messages.h"
#include "scene/screen_presentation.h"
#include "scene/screen_update.h"
#include "script/scheduler.h"
#include "shell/busy_pump.h"
#include "shell/clock.h"
#include "shell/configuration_file.h"
#include "shell/error_log.h"
#include "shell/input_devices.h"
#include "shell/input_recording.h"
#include "shell/text_stream.h"
#include "shell/window.h"
#include "sound/movie_player.h"

namespace vela {

namespace {

// The longest idle sleep of one pass: the message pump that follows it sees a stop signal
// within this time, however far off the next task is due.
constexpr int64_t kLongestIdleSleepMs = 200;

bool runLimitPassed(Engine& engine, int32_t start) {
    return engine.shell.runMs >= 0 && clockDifference(clockMs(engine), start) >= engine.shell.runMs;
}

// The idle sleep until the first task is due, cut short where the run limit or the next
// replayed event falls first. A task is due once the clock has passed its wake-up time, so
// the sleep lasts until one millisecond after it: ending at the wake-up time itself would
// leave the loop spinning through that millisecond.
void sleepUntilDue(Engine& engine, int32_t wake, int32_t start) {
    int32_t now = clockMs(engine);
    int64_t idle = int64_t{clockDifference(wake, now)} + 1;
    int64_t elapsed = clockDifference(now, start);
    if (engine.shell.runMs >= 0) idle = std::min<int64_t>(idle, engine.shell.runMs - elapsed);
    int64_t replayDue = nextReplayMs(engine.shell.replay);
    if (replayDue >= 0) idle = std::min<int64_t>(idle, replayDue - elapsed);
    if (int32_t movieDue = movieWakeMs(engine); movieDue >= 0) idle = std::min<int64_t>(idle, movieDue);
    idle = std::min(idle, kLongestIdleSleepMs);
    int32_t speed = engine.shell.clockSpeed;  // the host's time passes slower while fast-forwarding
    if (idle > 0) engine.platform.clock().sleepMs(static_cast<int32_t>((idle + speed - 1) / speed));
}

// The mouse position is read on every pass, so that it follows the pointer outside the
// window too, where no move is reported; a replayed player's moves are the pointer instead.
void readPointer(Engine& engine) {
    ShellState& shell = engine.shell;
    if (!shell.windowExists || nextReplayMs(shell.replay) >= 0) return;
    int32_t x = 0, y = 0;
    if (!engine.platform.cursor().position(x, y)) return;
    if (x != shell.input.mouseX || y != shell.input.mouseY) recordEvent(engine, platform::mouseMoveEvent(x, y));
    shell.input.mouseX = x;
    shell.input.mouseY = y;
}

void runPasses(Engine& engine) {
    ShellState& shell = engine.shell;
    auto& tasks = engine.script.tasks;
    const int32_t start = clockMs(engine);
    startInputRecording(shell.recording, start);
    pumpMessages(engine);
    while (shell.quitState <= 0) {
        refreshButtons(shell.input);
        if (!tasks[0]) break;
        int32_t now = clockMs(engine);
        if (clockDifference(tasks[0]->wake, now) < 0) {
            beginBusyWatch(shell.busyPump);
            runDueTasks(engine, now);
            engine.scene.sceneChanged = true;
        }
        if (shell.quitState != 0) break;
        reportFinishedLoads(engine);  // pictures loaded in the background reach the sprites showing them
        textStreamTick(engine);
        if (engine.scene.screen) updateScreen(engine, displayPresenter(engine));
        showDueMovieFrame(engine);
        if (tasks[0]) sleepUntilDue(engine, tasks[0]->wake, start);
        takeDueScreenshots(shell.screenshotsAt, engine.platform.display(), clockDifference(clockMs(engine), start));
        readPointer(engine);
        deliverDueReplay(shell.replay, engine.platform.events(), clockDifference(clockMs(engine), start));
        pumpMessages(engine);
        if (runLimitPassed(engine, start)) break;
    }
}

}  // namespace

void mainLoop(Engine& engine) {
    // What scripts ask for is refused against the memory budget; memory that runs out
    // anywhere else still ends the game the normal way, with a log entry, not an abort.
    try {
        runPasses(engine);
    } catch (const std::bad_alloc&) {
        logError(engine, msg(Msg::SystemWarning), msg(Msg::MemoryExhausted));
    }
    ShellState& shell = engine.shell;
    if (shell.windowExists) writeConfig(engine);
    if (shell.quitState < 2) destroyMainWindow(engine);
    releaseEverything(engine);
}

}  // namespace vela
