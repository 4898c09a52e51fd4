// libFuzzer target: any bytes run as a compiled script in a fresh headless engine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "script/interpreter.h"
#include "script/scheduler.h"
#include "shell/window.h"

namespace {

// Caps the runTask calls for one input, so a script that neither ends nor quits cannot keep the
// loop going.
constexpr int kSteps = 5000;
constexpr int32_t kPoolCells = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    vela::platform::HeadlessOptions options;
    options.echoBoxes = false;
    // Declared before the engine, which holds a reference to it and is therefore destroyed first.
    vela::platform::HeadlessPlatform platform(options);
    vela::Engine engine(platform);
    makePool(engine.script.pool, kPoolCells);
    std::vector<uint8_t> code(data, data + size);
    vela::ScriptTask* task = vela::newTaskRecord(engine);
    // The task borrows the vector's storage, so the vector must not be resized while the task can
    // run.
    task->code.data = code.data();
    task->code.size = static_cast<int32_t>(code.size());
    task->ended = false;
    task->fileName = "fuzz";
    for (int step = 0; step < kSteps && !task->ended && engine.shell.quitState == 0; ++step) {
        vela::runTask(engine, *task);
    }
    // The vector is also destroyed before the engine, which must not be left holding a pointer
    // into it.
    task->code.data = nullptr;  // the bytes belong to this function
    vela::releaseEverything(engine);
    return 0;
}
