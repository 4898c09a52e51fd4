// A headless engine for sound tests: files laid in the game folder, a few script lines run,
// the virtual clock moved, and the mix read back frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "script_harness.h"
#include "sound_fixtures.h"

namespace vela::testing {

class SoundEngine {
public:
    SoundEngine() { h.platform.headlessSound().keepCapture = true; }

    void addFile(const std::string& name, const std::string& bytes) {
        std::ofstream(h.gameFolder / name, std::ios::binary) << bytes;
    }
    // Runs `lines` as a script of its own and gives its task (results stay on its stack).
    ScriptTask& script(const std::string& lines) {
        ScriptTask& task = h.startTask("step" + std::to_string(steps_++), ".var v 1\n" + lines + "\ncmd end\n");
        h.runToEnd(task);
        return task;
    }
    static int32_t topInt(const ScriptTask& task) {
        const Value* value = task.top > 0 ? task.stack[static_cast<size_t>(task.top - 1)] : nullptr;
        EXPECT_EQ(typeOf(value), VT_INT);
        return typeOf(value) == VT_INT ? value->integer : 0;
    }
    void advance(int64_t ms) { h.platform.virtualClock()->advanceMs(ms); }
    const std::vector<int16_t>& mix() { return h.platform.headlessSound().captured; }
    size_t mixedFrames() { return mix().size() / 2; }
    // `frames` frames of the mix from `frame` on (fewer where the mix ends).
    std::vector<int16_t> mixFrom(size_t frame, size_t frames) {
        size_t end = std::min(mix().size(), 2 * (frame + frames));
        return {mix().begin() + static_cast<std::ptrdiff_t>(2 * frame), mix().begin() + static_cast<std::ptrdiff_t>(end)};
    }
    // Moves the clock in steps of 10 ms until `ended()` says a device came to its end (or
    // `limitMs` passed); the frames mixed by then, -1 when it did not end.
    template <class Ended>
    int64_t runUntil(Ended ended, int32_t limitMs) {
        for (int32_t ms = 0; ms < limitMs; ms += 10) {
            advance(10);
            if (ended()) return static_cast<int64_t>(mixedFrames());
        }
        return -1;
    }
    std::string errorLog() {
        std::ifstream file(h.gameFolder / "save" / "vela_error.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    ScriptHarness h;

private:
    int steps_ = 0;
};

class SoundTest : public ::testing::Test, public SoundEngine {};

}  // namespace vela::testing
