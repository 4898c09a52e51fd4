/*
 * Finds the fused sequence at each offset of a script, then links the sequences by index. Linking
 * waits for a second pass because an end or target may lie further on, where the first pass has
 * not numbered anything yet.
 */
#include "script/prepared_code.h"

namespace vela {

std::shared_ptr<const PreparedCode> prepareCode(const uint8_t* data, int32_t size) {
    auto prepared = std::make_shared<PreparedCode>();
    prepared->data = data;
    prepared->size = size;
    prepared->sequenceAt.assign(static_cast<size_t>(size > 0 ? size : 0), -1);
    for (int32_t offset = 0; offset < size; ++offset) {
        std::optional<FusedSequence> sequence = recogniseSequence(data, size, offset);
        if (!sequence) continue;
        prepared->sequenceAt[static_cast<size_t>(offset)] = static_cast<int32_t>(prepared->sequences.size());
        prepared->sequences.push_back(*sequence);
    }
    // An offset outside the code, such as an end equal to `size`, gives -1, just like an offset
    // where no sequence starts.
    auto sequenceAt = [&](int32_t offset) {
        return offset >= 0 && offset < size ? prepared->sequenceAt[static_cast<size_t>(offset)] : -1;
    };
    for (FusedSequence& sequence : prepared->sequences) {
        sequence.endSequence = sequenceAt(sequence.end);
        const bool jumps = sequence.kind == FusedKind::Jump || sequence.kind == FusedKind::JumpIfZero ||
                           sequence.kind == FusedKind::JumpIfNonZero;
        if (jumps) sequence.targetSequence = sequenceAt(sequence.target);
    }
    return prepared;
}

}  // namespace vela
