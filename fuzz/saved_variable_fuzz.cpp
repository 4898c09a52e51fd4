// libFuzzer target: any bytes as a saved variable, read as fload reads it. Whatever it
// accepts must save back to exactly the bytes it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "resource/data_buffer.h"
#include "resource/saved_variable.h"
#include "script/value.h"
#include "script/variables.h"

namespace {

constexpr int32_t kPoolCells = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<vela::DataBuffer> buffer = vela::bufferOf(std::span<const uint8_t>(data, size));
    if (!buffer) return 0;
    // One pool for every input: each run gives its cells back.
    static vela::ValuePool pool = [] {
        vela::ValuePool made;
        vela::makePool(made, kPoolCells);
        return made;
    }();
    vela::VarRecord record;
    if (vela::readSavedVariable(*buffer, pool, record) == vela::ReadVariableOutcome::Ok) {
        vela::DataBuffer saved;
        if (!vela::writeSavedVariable(saved, record)) std::abort();
        auto read = static_cast<size_t>(buffer->pos);
        if (static_cast<size_t>(saved.size) != read || (read > 0 && std::memcmp(saved.data.get(), data, read) != 0)) {
            std::abort();
        }
    }
    vela::releaseElements(pool, record);
    return 0;
}
