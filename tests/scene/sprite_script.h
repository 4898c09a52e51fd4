// Script-level setup for the scene tests: a 640 × 480 screen made by scrinit, then steps of
// sprite commands, each run as a script of its own in the same engine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "scene/frame_changed.h"
#include "script_harness.h"

namespace vela::testing {

constexpr int32_t kTestScreenWidth = 640;
constexpr int32_t kTestScreenHeight = 480;

// The lines that push the integers in order, then call the command; `tail` comes between
// them (spmove's angle, spwave's reals).
inline std::string call(std::string_view command, std::initializer_list<int32_t> ints, std::string_view tail = "") {
    std::string lines;
    for (int32_t value : ints) lines += "int " + std::to_string(value) + "\n";
    return lines + std::string(tail) + "cmd " + std::string(command) + "\n";
}

// A command's result stored in a scratch variable, as a statement that leaves nothing.
inline std::string discarded(const std::string& commandLines) { return "var 1\n" + commandLines + "op =\nop ;\n"; }

// spmove with angle 0.
inline std::string spmove(int32_t handle, int32_t attr, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z) {
    return call("spmove", {handle, attr, x, y, w, h, z}, "real 0\n");
}

class SpriteScript : public ::testing::Test {
protected:
    // The screen with `sprites` records, and that many sprites taken (handles 0, 1, ...).
    void makeScreen(int32_t sprites) {
        std::string lines = discarded(call("scrinit", {kTestScreenWidth, kTestScreenHeight, 0, sprites}));
        for (int32_t i = 0; i < sprites; ++i) lines += discarded("cmd spget\n");
        h.run(lines + "cmd end\n");
    }
    // Runs the lines as a further script; what a command pushes is left on its stack.
    ScriptTask& step(const std::string& lines) {
        ScriptTask& task = h.startTask("step" + std::to_string(++steps_), lines + "cmd end\n");
        h.runToEnd(task);
        return task;
    }
    // A frame in slot `number` (made in C++, not by a script), filled with `colour`.
    Frame& makeFrame(int32_t number, int32_t width, int32_t height, int32_t depth, int32_t mode, uint32_t colour) {
        auto& slot = h.engine.frames.frameTable[static_cast<size_t>(number)];
        slot = createFrame(width, height, depth, mode);
        full(h.engine, *slot, 0, 0, width, height, colour);
        return *slot;
    }

    Scene& scene() { return h.engine.scene; }
    Sprite& sprite(int32_t handle) { return h.engine.scene.sprites[static_cast<size_t>(handle)]; }
    void clearDirtyBox() { scene().dirtyBox = DirtyBox{}; }
    void dirtyWholeScreen() {
        markDirty(scene().dirtyBox, 0, 0);
        markDirty(scene().dirtyBox, kTestScreenWidth - 1, kTestScreenHeight - 1);
    }

    ScriptHarness h;

private:
    int steps_ = 0;
};

}  // namespace vela::testing
