/*
 * Hands variable records out to tables and takes them back for reuse. addRecord draws on the spare
 * list before growing the store; clearTable refills that list and gives each record a new
 * generation, by which referencedSlot knows that a reference has outlived its variable.
 */
#include "script/variables.h"

namespace vela {

VarRecord* addRecord(RecordStore& store, VarTable& table, int32_t id) {
    if (id < 0 || id >= kVariableIdCount || table.count >= kRecordsPerTable) return nullptr;
    VarRecord* record;
    if (!store.spare.empty()) {
        record = store.spare.back();
        store.spare.pop_back();
    } else {
        // A deque that grows at its end leaves its elements in place, so the record pointers held
        // by tables and references stay valid.
        record = &store.records.emplace_back();
    }
    record->dim1 = 0;
    record->dim2 = 0;
    resetElements(*record);
    table.records[static_cast<size_t>(table.count)] = record;
    table.byId[static_cast<size_t>(id)] = record;
    ++table.count;
    return record;
}

void releaseElements(ValuePool& pool, VarRecord& record) {
    for (Value*& slot : record.elements) {
        returnCell(pool, slot);
        slot = nullptr;
    }
}

void resetElements(VarRecord& record) {
    record.elements = std::vector<Value*>(1, nullptr);  // assign would keep the old capacity
    record.slotsHeld.reset();
}

void clearTable(RecordStore& store, ValuePool& pool, VarTable& table) {
    for (int32_t i = 0; i < table.count; ++i) {
        VarRecord* record = table.records[static_cast<size_t>(i)];
        // The values go back to the pool first, because resetElements drops the slot pointers
        // without returning their cells.
        releaseElements(pool, *record);
        resetElements(*record);
        ++record->generation;
        store.spare.push_back(record);
        table.records[static_cast<size_t>(i)] = nullptr;
    }
    table.count = 0;
    table.byId.fill(nullptr);
}

Value** referencedSlot(const ElementRef& ref) {
    if (!ref.record || ref.record->generation != ref.generation) return nullptr;
    if (ref.index < 0 || static_cast<size_t>(ref.index) >= ref.record->elements.size()) return nullptr;
    return &ref.record->elements[static_cast<size_t>(ref.index)];
}

ElementRef referenceTo(VarRecord& record, int32_t index) {
    return ElementRef{&record, record.generation, index};
}

}  // namespace vela
