/*
 * Builds a headless engine around a temporary game folder, runs assembled scripts in it and reads
 * back what they leave behind. Source text is assembled into an object file under `obj`, loaded
 * into a task record and stepped with runTask, or the whole start-up and main loop are played
 * instead. The stack and variable readers look at task 0, so they make sense after a script has
 * been run or started. Typed readers record a test failure on a wrong type and return a neutral
 * value, which lets the test carry on.
 */
#include "script_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>

#include "platform/cp932.h"
#include "script/interpreter.h"
#include "script/scheduler.h"
#include "script/script_loader.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tools/assembler.h"

namespace vela::testing {

namespace {

// With the virtual clock, tests need not wait in real time. Boxes are not echoed but still reach
// the `shown` list that boxes() reads.
platform::HeadlessOptions quietVirtualOptions() {
    platform::HeadlessOptions options;
    options.virtualClock = true;
    options.echoBoxes = false;
    return options;
}

// The random id is drawn once per process and the counter rises with each call, so harnesses in
// one process and in parallel ones get separate folders. `obj` must exist beforehand, because
// addScript opens its file there without creating the folder.
std::filesystem::path makeGameFolder() {
    static std::atomic<int> counter{0};
    static const unsigned runId = std::random_device{}();
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("vela-test-" + std::to_string(runId) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "obj");
    std::filesystem::create_directories(folder / "save");
    return folder;
}

}  // namespace

// Members are initialised in the order the class declares them, so the platform exists before the
// engine that refers to it. The folders are redirected in the body, before a script can run.
ScriptHarness::ScriptHarness(int32_t poolCapacity)
    : platform(quietVirtualOptions()), engine(platform), gameFolder(makeGameFolder()) {
    // Saves go to a folder of the test's own, never to the user's data folder.
    platform.headlessFiles().dataFolder = (gameFolder / "user-data").string();
    platform.headlessFiles().configFolder = (gameFolder / "user-config").string();
    platform.headlessFiles().stateFolder = (gameFolder / "user-state").string();
    platform.headlessFiles().picturesFolder = (gameFolder / "user-pictures").string();
    // Its own single-instance lock: tests run side by side, and beside a game being played.
    platform.headlessInstance().folder = (gameFolder / "runtime").string();
    engine.shell.exeFolder = gameFolder.string();
    engine.shell.installFolder = gameFolder.string();
    engine.shell.valueCellCount = poolCapacity;
    makePool(engine.script.pool, poolCapacity);
}

// The engine lets go of what it holds before its folder is deleted. The error_code form of
// remove_all reports a failed deletion without throwing, as an exception leaving a destructor
// would end the program.
ScriptHarness::~ScriptHarness() {
    releaseEverything(engine);
    std::error_code error;
    std::filesystem::remove_all(gameFolder, error);
}

// Assembly errors are recorded without stopping, so the file is written even then, with whatever
// code came out. An earlier script of the same name is overwritten.
void ScriptHarness::addScript(std::string_view name, std::string_view source) {
    tools::AssemblyResult result = tools::assemble(source, name);
    for (const std::string& error : result.errors) ADD_FAILURE() << error;
    std::ofstream file(gameFolder / "obj" / (std::string(name) + ".o"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(result.code.data()), static_cast<std::streamsize>(result.code.size()));
}

// A second call reuses the record in slot 0 instead of taking another slot. Setting `next` to -1
// ends the task chain there.
ScriptTask& ScriptHarness::run(std::string_view source, int maxSteps) {
    addScript("main", source);
    if (!engine.shell.windowExists) createMainWindow(engine);
    ScriptTask* first = engine.script.tasks[0].get();
    if (!first) first = newTaskRecord(engine);
    first->next = -1;
    // EXPECT rather than ASSERT, since the ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(loadScript(engine, *first, "main")) << "the script did not load";
    runToEnd(*first, maxSteps);
    return *first;
}

// Reaching `maxSteps` is not reported as a failure; the caller can tell by `ended` still being
// false.
void ScriptHarness::runToEnd(ScriptTask& task, int maxSteps) {
    for (int step = 0; step < maxSteps && !task.ended && engine.shell.quitState == 0; ++step) runTask(engine, task);
}

ScriptTask& ScriptHarness::startTask(std::string_view name, std::string_view source) {
    addScript(name, source);
    if (!engine.shell.windowExists) createMainWindow(engine);
    ScriptTask* created = newTaskRecord(engine);
    EXPECT_NE(created, nullptr) << "no free task slot";
    EXPECT_TRUE(loadScript(engine, *created, name)) << "the script did not load";
    // The first task gets slot 0 and forms a chain of its own; later ones are linked in behind it.
    if (created->ownIndex == 0) {
        created->next = -1;
    } else {
        linkTaskAfter(*engine.script.tasks[0], *created);
    }
    return *created;
}

// The main loop is skipped when start-up fails, but endGame runs in both cases.
void ScriptHarness::playGame(int64_t runMs) {
    engine.shell.runMs = runMs;
    if (startGame(engine, {})) mainLoop(engine);
    endGame(engine);
}

// The slot must hold a task, as the pointer is dereferenced without a check.
ScriptTask& ScriptHarness::task(int32_t slot) { return *engine.script.tasks[static_cast<size_t>(slot)]; }

// `top` is the number of entries, so with three of them position 0 is index 2 and position 2 is
// index 0. Null means either a position outside the stack or an entry without a cell.
const Value* ScriptHarness::stackValue(int fromTop) const {
    const ScriptTask* first = engine.script.tasks[0].get();
    if (!first || fromTop < 0 || fromTop >= first->top) return nullptr;
    return first->stack[static_cast<size_t>(first->top - 1 - fromTop)];
}

int32_t ScriptHarness::stackDepth() const {
    const ScriptTask* first = engine.script.tasks[0].get();
    return first ? first->top : 0;
}

// The type is tested again because EXPECT does not stop the test, and `integer` is meaningful just
// for a VT_INT.
int32_t ScriptHarness::stackInt(int fromTop) const {
    const Value* value = stackValue(fromTop);
    EXPECT_EQ(typeOf(value), VT_INT) << "stack entry " << fromTop;
    return typeOf(value) == VT_INT ? value->integer : 0;
}

float ScriptHarness::stackReal(int fromTop) const {
    const Value* value = stackValue(fromTop);
    EXPECT_EQ(typeOf(value), VT_REAL) << "stack entry " << fromTop;
    return typeOf(value) == VT_REAL ? value->real : 0.0f;
}

// The length includes the terminating zero, so "x=7" with length 4 yields 3 bytes; a length of 0
// must not be reduced below zero.
std::string ScriptHarness::stackString(int fromTop) const {
    const Value* value = stackValue(fromTop);
    EXPECT_EQ(typeOf(value), VT_STRING) << "stack entry " << fromTop;
    if (typeOf(value) != VT_STRING || !value->string) return {};
    return std::string(value->string->text, value->string->length > 0 ? value->string->length - 1 : 0);
}

// A local variable hides a global one with the same id: if the local exists but lacks this index,
// the result is null and the global is not tried.
const Value* ScriptHarness::variable(int32_t id, int32_t index) const {
    const ScriptTask* first = engine.script.tasks[0].get();
    const VarRecord* record = first ? recordOf(first->locals, id) : nullptr;
    if (!record) record = recordOf(engine.script.globals, id);
    if (!record || index < 0 || static_cast<size_t>(index) >= record->elements.size()) return nullptr;
    return record->elements[static_cast<size_t>(index)];
}

int32_t ScriptHarness::variableInt(int32_t id, int32_t index) const {
    const Value* value = variable(id, index);
    EXPECT_EQ(typeOf(value), VT_INT) << "variable " << id << "[" << index << "]";
    return typeOf(value) == VT_INT ? value->integer : 0;
}

int32_t ScriptHarness::freeCellCount() const {
    int32_t count = 0;
    for (const Value* cell = engine.script.pool.freeHead; cell; cell = cell->nextFree) ++count;
    return count;
}

std::vector<ScriptHarness::Box> ScriptHarness::boxes() const {
    std::vector<Box> result;
    for (const platform::ShownBox& box : platform.headlessDialogs().shown) {
        result.push_back(Box{platform::cp932ToUtf8(box.text), platform::cp932ToUtf8(box.caption)});
    }
    return result;
}

// Gives an empty string when the text cannot be converted.
std::string ScriptHarness::cp932(std::string_view utf8) { return platform::utf8ToCp932(utf8).value_or(""); }

}  // namespace vela::testing
