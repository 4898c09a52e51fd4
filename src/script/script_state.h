// Everything the script engine keeps for the whole run: the value pool, the global
// variables, the task table, the script cache and the random generator.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/prepared_code.h"
#include "script/script_task.h"
#include "script/value.h"
#include "script/variables.h"

namespace vela {

inline constexpr int32_t kScriptCacheSize = 128;
inline constexpr size_t kScriptPathLimit = 260;  // bytes of a formatted script path, zero included

struct ScriptCacheEntry {
    std::string name;  // the relative path, "obj\NAME.o"
    std::vector<uint8_t> data;
    std::shared_ptr<const PreparedCode> prepared;  // made when the entry is filled
    MemoryHold dataHeld;  // the data, counted against the engine's budget
};

struct ScriptState {
    ValuePool pool;
    RecordStore records;
    VarTable globals;
    std::array<std::unique_ptr<ScriptTask>, kTaskCount> tasks;
    std::vector<ScriptCacheEntry> cache;  // filled in order, at most kScriptCacheSize
    uint32_t randomState = 1;             // the C runtime's generator (start-up draws from it)
};

}  // namespace vela
