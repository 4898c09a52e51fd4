// A script task: one cooperative thread of the interpreter with its code, stacks, local
// variables and wake-up time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "script/prepared_code.h"
#include "script/value.h"
#include "script/variables.h"

namespace vela {

inline constexpr int32_t kTaskCount = 256;
inline constexpr int32_t kParameterStackSize = 2048;
inline constexpr int32_t kReturnStackSize = 256;
inline constexpr int32_t kFrameStackSize = 256;

// The code a task executes: the bytes of a compiled script and the execution position.
struct CodeBuffer {
    const uint8_t* data = nullptr;  // none when nothing is loaded
    int32_t size = 0;
    int32_t pos = 0;
    bool shared = false;               // the bytes belong to the script cache
    std::unique_ptr<uint8_t[]> owned;  // the bytes when not shared
    // The bytes' prepared form, shared with the script cache; the interpreter makes it
    // when it is missing or was made from other bytes.
    std::shared_ptr<const PreparedCode> prepared;
};

struct ScriptTask {
    CodeBuffer code;
    VarTable locals;

    std::array<Value*, kParameterStackSize> stack{};
    int32_t top = 0;  // the next free entry
    std::array<int32_t, kReturnStackSize> returnStack{};
    int32_t returnDepth = 0;
    std::array<int32_t, kFrameStackSize> frameBases{};  // entry 0: the bottom of the stack
    int32_t frameCount = 1;

    bool ended = true;  // until a script is loaded
    int32_t wake = 0;   // milliseconds of clockMs()
    int32_t ownIndex = -1;
    int32_t next = -1;  // the next task in the run order, -1 ends it
    int32_t line = 0;
    std::optional<std::string> fileName;  // code page 932
    std::optional<std::string> userText;  // code page 932

    int32_t frameBase() const { return frameBases[static_cast<size_t>(frameCount - 1)]; }
};

}  // namespace vela
