// The whole engine: the platform it runs on and the state of every subsystem. Tests make
// a fresh one with the headless platform; nothing lives in globals.
#pragma once

#include "frame/frame_store.h"
#include "memory_budget.h"
#include "report_sink.h"
#include "platform/platform.h"
#include "resource/resource_state.h"
#include "scene/scene.h"
#include "script/script_state.h"
#include "shell/shell_state.h"
#include "sound/sound_state.h"
#include "text/text_state.h"

namespace vela {

struct Engine {
    explicit Engine(platform::Platform& platformToUse) : platform(platformToUse) { script.pool.budget = &memory; }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    platform::Platform& platform;
    // First, so destroyed last: everything below gives back what it counted here. Mutable:
    // the readers that take the engine as const count what they unpack too.
    mutable MemoryBudget memory;
    ScriptState script;
    ResourceState resource;
    Scene scene;
    ShellState shell;
    // After the shell: its streaming threads, which write the error log, end first.
    SoundState sound;
    TextState text;
    // What other threads have to tell, for the engine's thread (deliverReports); before the
    // frames, whose background loads post here.
    ReportSink reports;
    // Last, so destroyed first: it waits for background loads, which use the rest.
    FrameStore frames;
};

}  // namespace vela
