/*
 * Keeps open files in a map keyed by handle number. Removing one leaves nextNumber alone, so its
 * number stays unused until the count wraps.
 */
#include "resource/file_handles.h"

#include <limits>

namespace vela {

namespace {

// After two thousand million openings the numbers start again at 1.
int32_t followingNumber(int32_t number) { return number == std::numeric_limits<int32_t>::max() ? 1 : number + 1; }

}  // namespace

int32_t addHandle(FileHandleTable& table, FileHandle&& handle) {
    // Refusing a full table first also guarantees that the search below finds a free number.
    if (table.open.size() >= static_cast<size_t>(kMaxOpenFiles)) return kNoHandle;
    while (table.open.contains(table.nextNumber)) table.nextNumber = followingNumber(table.nextNumber);
    int32_t number = table.nextNumber;
    table.open.emplace(number, std::move(handle));
    table.nextNumber = followingNumber(number);
    return number;
}

FileHandle* findHandle(FileHandleTable& table, int32_t number) {
    // Map entries stay put, so the pointer holds until this handle is removed.
    auto found = table.open.find(number);
    return found == table.open.end() ? nullptr : &found->second;
}

void removeHandle(FileHandleTable& table, int32_t number) { table.open.erase(number); }

}  // namespace vela
