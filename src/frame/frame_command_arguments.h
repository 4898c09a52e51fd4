// Argument helpers that the frame and drawing command files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine.h"
#include "frame/frame.h"
#include "script/arguments.h"
#include "script/script_task.h"

namespace vela {

// N integer arguments in script order (they are read from the last to the first).
template <size_t N>
std::array<int32_t, N> readInts(Engine& engine, ScriptTask& task) {
    std::array<int32_t, N> values{};
    for (size_t i = N; i-- > 0;) values[i] = ngetint(engine, task);
    return values;
}

// Two frames checked in order under their labels and waited for; false when one is bad.
bool twoFrames(Engine& engine, ScriptTask& task, int32_t first, std::string_view firstLabel, Frame*& firstFrame,
               int32_t second, std::string_view secondLabel, Frame*& secondFrame);

}  // namespace vela
