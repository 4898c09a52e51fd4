/*
 * Fills a task's code buffer from the script cache or, on a miss, from a resource, which then
 * enters the cache while there is room. Buffers served by the cache only point at its bytes; with
 * the cache full, a buffer owns a private copy. loadScript builds the path and resets the task's
 * run state after a successful load.
 */
#include "script/script_loader.h"

#include <cstring>

#include "resource/resource_reader.h"
#include "shell/clock.h"

namespace vela {

void releaseCode(CodeBuffer& buffer) {
    buffer.owned.reset();
    buffer.prepared.reset();
    buffer.data = nullptr;
    buffer.size = 0;
    buffer.pos = 0;
    buffer.shared = false;
}

bool loadCode(Engine& engine, CodeBuffer& buffer, const std::string& path) {
    releaseCode(buffer);
    std::vector<ScriptCacheEntry>& cache = engine.script.cache;
    for (const ScriptCacheEntry& entry : cache) {
        if (entry.name == path) {
            buffer.data = entry.data.data();
            buffer.size = static_cast<int32_t>(entry.data.size());
            buffer.shared = true;
            buffer.prepared = entry.prepared;
            return true;
        }
    }
    std::vector<uint8_t> bytes = readResource(engine, path);
    if (bytes.empty()) return false;
    if (cache.size() < kScriptCacheSize) {
        MemoryHold held;
        if (!holdForScript(&engine.memory, static_cast<int64_t>(bytes.size()), "script " + path, held)) return false;
        cache.reserve(kScriptCacheSize);  // entries never move while buffers point at them
        ScriptCacheEntry& entry = cache.emplace_back(ScriptCacheEntry{path, std::move(bytes), nullptr, std::move(held)});
        // Prepared from the bytes where the entry holds them, because preparedFrom matches by
        // address and size.
        entry.prepared = prepareCode(entry.data.data(), static_cast<int32_t>(entry.data.size()));
        buffer.data = entry.data.data();
        buffer.size = static_cast<int32_t>(entry.data.size());
        buffer.shared = true;
        buffer.prepared = entry.prepared;
        return true;
    }
    // The cache is full. `prepared` stays empty here, and the interpreter makes it when needed.
    buffer.owned = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(buffer.owned.get(), bytes.data(), bytes.size());
    buffer.data = buffer.owned.get();
    buffer.size = static_cast<int32_t>(bytes.size());
    return true;
}

bool loadScript(Engine& engine, ScriptTask& task, std::string_view name) {
    std::string path = "obj\\" + std::string(name) + ".o";
    // A path of 260 bytes is cut to 259, leaving room for the zero; the cut path is the one looked
    // up.
    if (path.size() + 1 > kScriptPathLimit) path.resize(kScriptPathLimit - 1);
    if (!loadCode(engine, task.code, path)) return false;
    task.ended = false;
    task.wake = clockMs(engine);
    task.fileName = std::string(name);
    task.line = -1;
    return true;
}

// Shared buffers hold bare pointers into the entries, so their bytes must not be read after this.
void freeScriptCache(Engine& engine) { engine.script.cache.clear(); }

}  // namespace vela
