// Byte code that is not a script: whatever it holds, the interpreter stops with a script
// error or runs on, and never crashes, hangs or touches memory outside what it owns.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "script/interpreter.h"
#include "script/scheduler.h"
#include "script/script_loader.h"
#include "script_harness.h"

namespace vela::testing {

namespace {

constexpr int kPrograms = 1000;
constexpr int kStepsPerProgram = 2000;

// Random bytes, biased towards real instructions so that runs get somewhere.
std::vector<uint8_t> randomProgram(std::mt19937& random) {
    static constexpr uint8_t kCommon[] = {0x00, 0x10, 0x20, 0x01, 0x02, 0x22, 0x03, 0x23, 0x05, 0x25, 0x15,
                                          0x06, 0x26, 0x07, 0x27, 0x08, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x95,
                                          0x97, 0x99, 0x9B, 0x9D, 0xC0, 0xC1, 0xC2, 0xC3, 0xD0, 0xD1, 0xD4};
    std::vector<uint8_t> code(std::uniform_int_distribution<size_t>(1, 200)(random));
    for (uint8_t& byte : code) {
        bool instruction = std::uniform_int_distribution<int>(0, 2)(random) == 0;
        byte = instruction ? kCommon[random() % std::size(kCommon)] : static_cast<uint8_t>(random());
    }
    return code;
}

}  // namespace

TEST(RandomCode, NeverCrashesOrHangs) {
    std::mt19937 random(20261218);
    for (int program = 0; program < kPrograms; ++program) {
        ScriptHarness h(4096);
        std::vector<uint8_t> code = randomProgram(random);
        std::ofstream(h.gameFolder / "obj" / "main.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size()));
        ScriptTask* task = newTaskRecord(h.engine);
        ASSERT_TRUE(loadScript(h.engine, *task, "main"));
        task->next = -1;
        for (int step = 0; step < kStepsPerProgram && !task->ended && h.engine.shell.quitState == 0; ++step) {
            runTask(h.engine, *task);
        }
        // Every task the program made runs a little too.
        for (int slot = 1; slot < kTaskCount; ++slot) {
            ScriptTask* other = h.engine.script.tasks[static_cast<size_t>(slot)].get();
            for (int step = 0; other && step < 100 && !other->ended && h.engine.shell.quitState == 0; ++step) {
                runTask(h.engine, *other);
            }
        }
    }
}

}  // namespace vela::testing
