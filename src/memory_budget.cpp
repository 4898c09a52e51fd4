/*
 * Counts bytes against a shared limit with an atomic compare-and-swap loop. Script-thread requests
 * also record a refusal, and the hold functions pass the counted bytes to an object that gives
 * them back.
 */
#include "memory_budget.h"

namespace vela {

bool reserveMemory(MemoryBudget* budget, int64_t bytes) {
    if (!budget || bytes <= 0) return true;
    int64_t held = budget->held.load(std::memory_order_relaxed);
    do {
        // With a limit of 100 and 90 held, a request for 20 fails as 20 > 10. Subtracting avoids
        // overflow in held + bytes; a failed exchange reloads held and tests again.
        if (bytes > budget->limit - held) return false;
    } while (!budget->held.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    return true;
}

void releaseMemory(MemoryBudget* budget, int64_t bytes) {
    if (budget && bytes > 0) budget->held.fetch_sub(bytes, std::memory_order_relaxed);
}

bool reserveForScript(MemoryBudget* budget, int64_t bytes, std::string_view what) {
    if (reserveMemory(budget, bytes)) return true;
    // Not null here, since a null budget is never refused.
    budget->refusedRequest = what;
    budget->refusedBytes = bytes;
    return false;
}

bool holdForScript(MemoryBudget* budget, int64_t bytes, std::string_view what, MemoryHold& hold) {
    if (!reserveForScript(budget, bytes, what)) return false;
    hold = MemoryHold(budget, bytes);
    return true;
}

bool holdOnAnyThread(MemoryBudget* budget, bool onScriptThread, int64_t bytes, std::string_view what,
                     MemoryHold& hold) {
    if (onScriptThread) return holdForScript(budget, bytes, what, hold);
    if (!reserveMemory(budget, bytes)) return false;
    hold = MemoryHold(budget, bytes);
    return true;
}

}  // namespace vela
