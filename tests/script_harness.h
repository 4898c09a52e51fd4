// A fresh headless engine for script-level tests: assemble a few lines, run them, then
// look at what they left on the stack, in variables and in message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "script/script_task.h"
#include "script/value.h"

namespace vela::testing {

class ScriptHarness {
public:
    // A temporary game folder (with its save folder), a headless platform with the virtual
    // clock and quiet boxes, and an engine with a pool of `poolCapacity` cells.
    explicit ScriptHarness(int32_t poolCapacity = kDefaultPoolCapacity);
    ~ScriptHarness();
    ScriptHarness(const ScriptHarness&) = delete;
    ScriptHarness& operator=(const ScriptHarness&) = delete;

    // Assembles `source` into obj\NAME.o of the game folder; a failed assembly fails the
    // test with the assembler's messages.
    void addScript(std::string_view name, std::string_view source);

    // Makes task 0 with the script "main" (assembled from `source`) and runs it with
    // runTask alone, ignoring wake-up times, until it ends, an error stops it or
    // `maxSteps` runs have passed. The task stays in the table for inspection.
    ScriptTask& run(std::string_view source, int maxSteps = 100000);

    // Makes the task in `slot` (0 when the table is empty) with the script `name`, loaded
    // and linked after task 0, without running it; for tests that drive the scheduler.
    ScriptTask& startTask(std::string_view name, std::string_view source);

    // Runs a task with runTask alone until it ends, an error stops it or `maxSteps` runs
    // have passed.
    void runToEnd(ScriptTask& task, int maxSteps = 100000);

    // Plays the game folder as the program does (start-up loads "corvaHDtrial", then the
    // main loop) until task 0 ends or the virtual clock passes `runMs`.
    void playGame(int64_t runMs = 60000);

    ScriptTask& task(int32_t slot = 0);

    // Values left on task 0's stack, 0 = the top.
    const Value* stackValue(int fromTop) const;
    int32_t stackDepth() const;
    int32_t stackInt(int fromTop) const;      // fails the test unless VT_INT
    float stackReal(int fromTop) const;       // fails the test unless VT_REAL
    std::string stackString(int fromTop) const;  // the bytes (CP932) of a VT_STRING

    // Slot `index` of variable `id` of task 0 (its local table, then the global one);
    // none when there is no such variable or the slot is empty.
    const Value* variable(int32_t id, int32_t index = 0) const;
    int32_t variableInt(int32_t id, int32_t index = 0) const;  // fails the test unless VT_INT

    // The number of cells in the pool's free list.
    int32_t freeCellCount() const;

    // Message boxes shown so far: text and caption converted to UTF-8.
    struct Box {
        std::string text;
        std::string caption;
        // The error name of a script error's caption "NAME in LINE(POSITION:SCRIPT)".
        std::string errorName() const { return caption.substr(0, caption.find(" in ")); }
    };
    std::vector<Box> boxes() const;

    // A UTF-8 text in code page 932 (for comparing with script strings).
    static std::string cp932(std::string_view utf8);

    platform::HeadlessPlatform platform;
    Engine engine;
    std::filesystem::path gameFolder;
};

// Names the instances of a parameterised test after the `name` field of their case, with
// every character that cannot be in a test name replaced by '_'.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& parameter) const {
        std::string name = parameter.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    }
};

}  // namespace vela::testing
