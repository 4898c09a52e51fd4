// The form of a script prepared once for running it faster: the fused sequences that start
// at each offset. Jumps may lead to any offset, so every offset is looked at, not only those
// where the instructions from the start of the file begin.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/fused_sequence.h"

namespace vela {

struct PreparedCode {
    const uint8_t* data = nullptr;  // the bytes it was prepared from
    int32_t size = 0;
    std::vector<int32_t> sequenceAt;  // by offset: the index of its sequence, -1 none
    std::vector<FusedSequence> sequences;
};

std::shared_ptr<const PreparedCode> prepareCode(const uint8_t* data, int32_t size);

// Whether `prepared` was made from these bytes.
inline bool preparedFrom(const PreparedCode* prepared, const uint8_t* data, int32_t size) {
    return prepared && prepared->data == data && prepared->size == size;
}

}  // namespace vela
